#include "engine/scene/SceneLoader.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneContext.h"

namespace eng {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Runs one build and reports how it ended: a refusal in its own words, and
// anything else the build threw under the name of the file it was building.
template <class BuildFn>
LoadResult Report(Engine& engine, const SceneLoader& loader, const std::string& label,
                  BuildFn&& build) {
    LoadResult result;
    try {
        SceneBuilder builder(engine, loader);
        build(builder, result);
    } catch (const LoadFailure& failure) {
        return LoadResult::Failure(failure.message);
    } catch (const std::exception& e) {
        return LoadResult::Failure(label + ": " + e.what());
    }
    return result;
}

}  // namespace

std::string SceneLoader::ResolvePath(std::string_view path) const {
    fs::path p{std::string(path)};
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(SceneContext::Of(engine_).AssetsRoot()) / p).lexically_normal().string();
}

std::string SceneLoader::Label(std::string_view path) const {
    fs::path p{std::string(path)};
    if (!p.is_absolute()) return p.lexically_normal().generic_string();
    p = p.lexically_normal();
    const fs::path root = fs::path(SceneContext::Of(engine_).AssetsRoot()).lexically_normal();
    const fs::path rel = p.lexically_relative(root);
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return p.generic_string();
}

SceneLoader::JsonFile SceneLoader::ReadJson(std::string_view path) const {
    JsonFile read;
    const std::string file = ResolvePath(path);
    std::ifstream in(file, std::ios::binary);
    std::error_code ignored;
    if (!in || fs::is_directory(file, ignored)) {
        read.problem = JsonFile::Problem::Unreadable;
        return read;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        read.value = json::parse(text.str());
    } catch (const json::parse_error& e) {
        read.problem = JsonFile::Problem::BadJson;
        read.parserSays = e.what();
    }
    return read;
}

LoadResult SceneLoader::BuildSceneJson(const json& scene, std::string_view label) {
    const std::string name(label);
    return Report(engine_, *this, name, [&](SceneBuilder& builder, LoadResult& result) {
        result.roots = builder.BuildFile(scene, name);
    });
}

LoadResult SceneLoader::BuildScene(std::string_view path) {
    const std::string label = Label(path);
    return Report(engine_, *this, label, [&](SceneBuilder& builder, LoadResult& result) {
        result.roots = builder.BuildScene(std::string(path), label);
    });
}

LoadResult SceneLoader::LoadScene(std::string_view path, int scene) {
    LoadResult result = BuildScene(path);
    if (result) engine_.MakeLive(std::span<GameObject* const>(result.roots), scene);
    return result;
}

LoadResult SceneLoader::LoadPrefab(std::string_view path) {
    return Report(engine_, *this, Label(path), [&](SceneBuilder& builder, LoadResult& result) {
        result.roots.push_back(&builder.LoadTemplate(std::string(path)));
    });
}

LoadResult SceneLoader::LoadAsset(std::string_view path) {
    return Report(engine_, *this, Label(path), [&](SceneBuilder& builder, LoadResult& result) {
        result.asset = builder.LoadAsset(std::string(path));
    });
}

}  // namespace eng
