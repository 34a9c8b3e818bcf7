#pragma once

namespace longbar {

// Anything a pool can warm up ahead of its first use.
class IPooledObject {
  public:
    virtual ~IPooledObject() = default;
    virtual void PreLoad() = 0;
};

}  // namespace longbar
