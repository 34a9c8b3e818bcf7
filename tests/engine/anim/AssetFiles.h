#pragma once
// Reads asset files for the tests the way the scene loader reads them: the
// "type" key picks the asset type from the registry, the other keys go
// through the asset's Visit, and {"asset": "path"} references load that file
// once per path. Paths are relative to a root folder, as the loader's are to
// its assets root, so the same files load both ways. Kept small: it reads
// only the field kinds the animation assets use and reports what it cannot
// read.

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/scene/TypeRegistry.h"

namespace eng::test {

class AssetFiles {
  public:
    // `root` is relative to the repository.
    AssetFiles(const TypeRegistry& registry, std::string root)
        : registry_(registry), root_(std::string(LB_SOURCE_DIR) + "/" + std::move(root) + "/") {}

    std::vector<std::string> errors;

    std::shared_ptr<DataAsset> Load(const std::string& path) {
        if (auto it = cache_.find(path); it != cache_.end()) return it->second;
        std::ifstream in(root_ + path);
        if (!in) {
            errors.push_back(path + ": cannot open");
            return nullptr;
        }
        std::shared_ptr<DataAsset> asset =
            FromJson(nlohmann::json::parse(in, nullptr, false), path);
        if (asset) cache_[path] = asset;
        return asset;
    }

    // An asset written in the test itself; `label` stands for its path.
    std::shared_ptr<DataAsset> FromJson(nlohmann::json doc, const std::string& label) {
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("type")) {
            errors.push_back(label + ": not an asset object");
            return nullptr;
        }
        std::shared_ptr<DataAsset> asset = registry_.CreateAsset(doc["type"].get<std::string>());
        if (!asset) {
            errors.push_back(label + ": unknown asset type");
            return nullptr;
        }
        asset->SetPath(label);
        doc.erase("type");
        Reader reader(*this, &doc, label);
        asset->Visit(reader);
        asset->OnLoaded();
        return asset;
    }

    template <class T>
    std::shared_ptr<T> LoadAs(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path));
    }

  private:
    class Reader final : public FieldVisitor {
      public:
        Reader(AssetFiles& files, const nlohmann::json* node, std::string where)
            : files_(files), node_(node), where_(std::move(where)) {}

        void Field(std::string_view name, bool& v) override { Read(name, v); }
        void Field(std::string_view name, int& v) override { Read(name, v); }
        void Field(std::string_view name, float& v) override { Read(name, v); }
        void Field(std::string_view name, double& v) override { Read(name, v); }
        void Field(std::string_view name, std::string& v) override { Read(name, v); }
        void Field(std::string_view name, Vec2&) override { Unsupported(name); }
        void Field(std::string_view name, Vec3&) override { Unsupported(name); }
        void Field(std::string_view name, Vec4&) override { Unsupported(name); }
        void Field(std::string_view name, Color&) override { Unsupported(name); }
        void RefField(std::string_view name, RefBase&, const RefKind&) override {
            Unsupported(name);
        }
        void AssetField(std::string_view name, AssetRefBase& ref) override {
            const nlohmann::json* n = Pick(name);
            if (!n) return;
            if (!n->is_object() || !n->contains("asset"))
                return Fail(name, "expected {\"asset\": path}");
            std::shared_ptr<DataAsset> asset = files_.Load((*n)["asset"].get<std::string>());
            if (!asset || !ref.Accepts(*asset))
                return Fail(name, "asset missing or of the wrong type");
            ref.SetAsset(std::move(asset));
        }
        void ListField(std::string_view name, ListAccess& list) override {
            const nlohmann::json* n = Pick(name);
            if (!n) return;
            if (!n->is_array()) return Fail(name, "expected a list");
            list.Resize(n->size());
            for (size_t i = 0; i < n->size(); ++i) {
                Reader element(files_, &(*n)[i],
                               where_ + "." + std::string(name) + "[" + std::to_string(i) + "]");
                list.VisitElement(i, element);
            }
        }
        void RecordField(std::string_view name, RecordAccess& record) override {
            const nlohmann::json* n = Pick(name);
            if (!n) return;
            if (!n->is_object()) return Fail(name, "expected an object");
            Reader fields(files_, n, where_ + "." + std::string(name));
            record.VisitFields(fields);
        }

      private:
        // A list element is visited as a field named "": the node itself.
        const nlohmann::json* Pick(std::string_view name) const {
            if (name.empty()) return node_;
            if (!node_->is_object()) return nullptr;
            auto it = node_->find(std::string(name));
            return it == node_->end() ? nullptr : &*it;
        }
        template <class T>
        void Read(std::string_view name, T& v) {
            const nlohmann::json* n = Pick(name);
            if (!n) return;
            try {
                v = n->get<T>();
            } catch (const nlohmann::json::exception&) {
                Fail(name, "wrong kind");
            }
        }
        void Unsupported(std::string_view name) {
            if (Pick(name)) Fail(name, "kind not read by the test reader");
        }
        void Fail(std::string_view name, const char* why) {
            files_.errors.push_back(where_ + "." + std::string(name) + ": " + why);
        }

        AssetFiles& files_;
        const nlohmann::json* node_;
        std::string where_;
    };

    const TypeRegistry& registry_;
    std::string root_;
    std::map<std::string, std::shared_ptr<DataAsset>> cache_;
};

}  // namespace eng::test
