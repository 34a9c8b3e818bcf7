/*
 * Copies fields between objects by running a visit list twice: one visitor flattens the fields
 * into typed values, the other writes such values back. Field names are ignored, so a value finds
 * its field by position and type alone, and both visits have to walk the same fields in the same
 * order. The flattened values can also be kept and applied later, with patches standing in for
 * chosen positions.
 */
#include "engine/scene/FieldCopier.h"

#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace eng {

namespace {

using Value = FieldCopier::Value;
using ListSize = FieldCopier::ListSize;
using RecordMark = FieldCopier::RecordMark;

// Pass one: the original's fields, flattened in visit order.
class CaptureVisitor final : public FieldVisitor {
  public:
    explicit CaptureVisitor(std::vector<Value>& out) : values(out) {}
    std::vector<Value>& values;

    void Field(std::string_view, bool& v) override { values.emplace_back(v); }
    void Field(std::string_view, int& v) override { values.emplace_back(v); }
    void Field(std::string_view, float& v) override { values.emplace_back(v); }
    void Field(std::string_view, double& v) override { values.emplace_back(v); }
    void Field(std::string_view, std::string& v) override { values.emplace_back(v); }
    void Field(std::string_view, Vec2& v) override { values.emplace_back(v); }
    void Field(std::string_view, Vec3& v) override { values.emplace_back(v); }
    void Field(std::string_view, Vec4& v) override { values.emplace_back(v); }
    void Field(std::string_view, Color& v) override { values.emplace_back(v); }
    void RefField(std::string_view, RefBase& ref, const RefKind&) override {
        // Stores a bare pointer that does not keep the object alive, unlike the shared pointer
        // stored for an asset.
        values.emplace_back(ref.GetObject());
    }
    void AssetField(std::string_view, AssetRefBase& ref) override {
        values.emplace_back(ref.GetAsset());
    }
    void ListField(std::string_view, ListAccess& list) override {
        const size_t n = list.Size();
        // The size goes first so that the list can be resized before its elements are read back:
        // {7, 9} becomes ListSize{2}, 7, 9.
        values.emplace_back(ListSize{n});
        for (size_t i = 0; i < n; ++i) list.VisitElement(i, *this);
    }
    void RecordField(std::string_view, RecordAccess& record) override {
        // The mark carries no data; it lets the second pass check that a record belongs here.
        values.emplace_back(RecordMark{});
        record.VisitFields(*this);
    }
    using FieldVisitor::Field;
};

// Pass two: the same values, written into the copy in the same order.
class ApplyVisitor final : public FieldVisitor {
  public:
    // All three arguments are held by reference or span and must outlive the visitor.
    ApplyVisitor(const std::vector<Value>& values, const FieldCopier::Remap& remap,
                 std::span<const FieldCopier::Patch> patches)
        : values_(values), remap_(remap), patches_(patches) {}
    // Leftover values also mean a mismatch, which catches a target that visits fewer fields than
    // were captured.
    bool Matched() const { return ok_ && next_ == values_.size(); }

    void Field(std::string_view, bool& v) override { Take(v); }
    void Field(std::string_view, int& v) override { Take(v); }
    void Field(std::string_view, float& v) override { Take(v); }
    void Field(std::string_view, double& v) override { Take(v); }
    void Field(std::string_view, std::string& v) override { Take(v); }
    void Field(std::string_view, Vec2& v) override { Take(v); }
    void Field(std::string_view, Vec3& v) override { Take(v); }
    void Field(std::string_view, Vec4& v) override { Take(v); }
    void Field(std::string_view, Color& v) override { Take(v); }
    void RefField(std::string_view, RefBase& ref, const RefKind& kind) override {
        Object* original = nullptr;
        if (!Take(original)) return;
        // The remap is not called for a null reference, which is copied as null.
        Object* target = original ? remap_(original) : nullptr;
        // A remapped target must still fit the field; if not, keep the original.
        if (target && kind.Accepts && !kind.Accepts(target)) target = original;
        ref.Reset(target);
    }
    void AssetField(std::string_view, AssetRefBase& ref) override {
        std::shared_ptr<DataAsset> asset;
        if (Take(asset)) ref.SetAsset(std::move(asset));
    }
    void ListField(std::string_view, ListAccess& list) override {
        ListSize size{0};
        if (!Take(size)) return;
        // Resized first because VisitElement needs the element to exist.
        list.Resize(size.n);
        for (size_t i = 0; i < size.n && ok_; ++i) list.VisitElement(i, *this);
    }
    void RecordField(std::string_view, RecordAccess& record) override {
        RecordMark mark;
        if (Take(mark)) record.VisitFields(*this);
    }
    using FieldVisitor::Field;

  private:
    template <class T>
    bool Take(T& out) {
        // The first failure sticks: every later Take refuses too, so the fields after a mismatch
        // do not receive values meant for others.
        if (!ok_ || next_ >= values_.size()) {
            ok_ = false;
            return false;
        }
        const Value* value = &values_[next_];
        // One cursor walks the patches, so they must be sorted by position without repeats. With
        // patches for 7 and then 3, the cursor would wait at 7 while 3 went by, and the patch for
        // 3 would go unused.
        if (patch_ < patches_.size() && patches_[patch_].first == next_) {
            value = &patches_[patch_++].second;
        }
        // The type must match exactly, for patches as well: an int is not converted for a float
        // field.
        const T* v = std::get_if<T>(value);
        if (!v) {
            ok_ = false;
            return false;
        }
        out = *v;
        ++next_;
        return true;
    }

    const std::vector<Value>& values_;
    const FieldCopier::Remap& remap_;
    std::span<const FieldCopier::Patch> patches_;
    size_t patch_ = 0;
    size_t next_ = 0;
    bool ok_ = true;
};

}  // namespace

void FieldCopier::Capture(const std::function<void(FieldVisitor&)>& visit, Values& values) {
    // Positions count from the start, so values left from an earlier capture would shift them all.
    values.clear();
    CaptureVisitor capture(values);
    visit(capture);
}

bool FieldCopier::Apply(const std::function<void(FieldVisitor&)>& visit, const Values& values,
                        const Remap& remap, std::span<const Patch> patches) {
    ApplyVisitor apply(values, remap, patches);
    visit(apply);
    return apply.Matched();
}

bool FieldCopier::CopyVisited(const std::function<void(FieldVisitor&)>& visitFrom,
                              const std::function<void(FieldVisitor&)>& visitTo,
                              const Remap& remap) {
    Values values;
    // The capture is complete before the target is touched, so writing cannot disturb fields still
    // to be read.
    Capture(visitFrom, values);
    return Apply(visitTo, values, remap);
}

}  // namespace eng
