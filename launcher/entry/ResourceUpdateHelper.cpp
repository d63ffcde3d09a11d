#include "launcher/entry/ResourceUpdateHelper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/base/Format.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/io/SafeJoin.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/player/Application.h"
#include "engine/ui/graphics/Image.h"

namespace Travok::Launcher {

std::shared_ptr<ResourceVersion> ResourceUpdateHelper::Version;
Engine::Ref<Engine::AssetBundle> ResourceUpdateHelper::ScenesBundle;

namespace {

void ForgetResults() { ResourceUpdateHelper::Reset(); }
ENGINE_PROCESS_RESET_HOOK(&ForgetResults);

// The file's bytes, or the reason it cannot be read.
bool ReadLocal(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "Cannot read " + path + ": it is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot open " + path;
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "Cannot read " + path + ": " + ec.message();
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "Cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace

bool ResourceUpdateHelper::IsPlainFileName(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    return Engine::IsSafeRelativePath(name);
}

std::string ResourceUpdateHelper::EscapePathSegment(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Engine::Routine ResourceUpdateHelper::ReadFile(std::string remoteFolder, std::string fileName, SuccessCallback onSuccess,
                                               FailureCallback onFailed) {
    auto fail = [&](const std::string& error) {
        Engine::Log::Error(error);
        if (onFailed) onFailed(error);
    };
    if (!IsPlainFileName(fileName)) {
        fail("Refused the payload name \"" + fileName + "\": only a plain file name inside " + SubDir + " is read");
        co_return;
    }
    const std::string localPath = Engine::SafeJoin(remoteFolder + "/" + SubDir, fileName);
    std::error_code ec;
    if (std::filesystem::exists(localPath, ec)) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadLocal(localPath, bytes, error)) {
            fail(error);
            co_return;
        }
        Engine::Log::Info(Engine::Format("Read file from {0}, size = {1}", localPath, bytes.size()));
        if (onSuccess) onSuccess(std::move(bytes));
        co_return;
    }

    std::string url = Engine::Application::StreamingAssetsPath() + "/" + SubDir + "/" + EscapePathSegment(fileName);
    if (url.find("://") == std::string::npos) url = "file://" + url;
    std::shared_ptr<Engine::WebRequest> request = Engine::WebRequest::Get(url);
    co_await request->SendWebRequest();
    if (request->IsHttpError() || request->IsNetworkError()) {
        fail(request->Error());
        co_return;
    }
    std::vector<uint8_t> bytes = request->GetDownloadHandler() ? request->GetDownloadHandler()->Data()
                                                               : std::vector<uint8_t>();
    request->Dispose();
    Engine::Log::Info(Engine::Format("Read file from {0}, size = {1}", url, bytes.size()));
    if (onSuccess) onSuccess(std::move(bytes));
}

void ResourceUpdateHelper::DestroyUI(const Engine::Ref<Engine::SceneObject>& obj) {
    if (!obj) return;
    obj->SetActive(false);
    std::vector<Engine::Ref<Engine::Texture2D>> textures;
    for (const Engine::Ref<Engine::Image>& image : obj->GetComponentsInChildren<Engine::Image>(true)) {
        const Engine::Ref<Engine::Sprite> sprite = image->sprite();
        if (!sprite) continue;
        const Engine::Ref<Engine::Texture2D> texture = sprite->Texture();
        if (texture && std::find(textures.begin(), textures.end(), texture) == textures.end())
            textures.push_back(texture);
    }
    for (const Engine::Ref<Engine::Texture2D>& texture : textures)
        if (texture->Name() != Engine::Texture2D::kWhiteTextureName) Engine::Resources::UnloadAsset(texture);
    Engine::Object::Destroy(obj);
}

void ResourceUpdateHelper::Reset() {
    Version.reset();
    ScenesBundle = {};
    NeedDownloadWhilePlaying = false;
    VersionAndMaintenanceJson.clear();
    CustomServiceUrl.clear();
}

}  // namespace Travok::Launcher
