#pragma once
// One reminder of the series: its texts and how many hours after the
// series' anchor it fires.

#include <string>

#include "engine/core/FieldVisitor.h"

namespace longbar {

struct LocalNotificationData {
    std::string title;
    std::string content;
    int delayInHour = 0;

    void Visit(eng::FieldVisitor& v) {
        v.Field("title", title);
        v.Field("content", content);
        v.Field("delayInHour", delayInHour);
    }
};

}  // namespace longbar
