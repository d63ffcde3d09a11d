// The read-write folder move of ResourceUpdateStart: the downloaded files go to the folder a preference asks
// for, then the launcher quits after a tip so the next start uses them there.
#include "launcher/update/ResourceUpdateStart.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/prefs/Prefs.h"
#include "launcher/support/LauncherTracing.h"
#include "launcher/support/VyrHotUpdateLangConfig.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateComponent.h"
#include "resource/runtime/facade/QELResource.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"

namespace Travok::Gameplay::Modules::Update {
namespace {

namespace fs = std::filesystem;
namespace Rt = Travok::Managers::ResourceManagerV2::Runtime;
using Travok::Gameplay::Common::CommonDialogHelper;

constexpr const char* kKeptParts[] = {"/Audio/", "/data/", "/hotdll/", "/Movie/", "ct_p_"};
constexpr const char* kListFiles[] = {"ResFrameworkVersion.dat", "ResFrameworkList.dat"};
constexpr const char* kMovedFolders[] = {"Audio", "data", "hotdll", "Movie"};

std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Whether `inner` is `outer` itself or lies below it (both normalised, absolute).
bool Within(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

fs::path Normal(const std::string& p) {
    std::error_code ec;
    fs::path n = fs::weakly_canonical(fs::path(p), ec);
    if (ec) n = fs::path(p);
    return n.lexically_normal();
}

void Flush(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Engine::IOException("Could not open " + file.string() + " to flush it.");
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) throw Engine::IOException("Could not flush " + file.string() + ".");
}

// One file to its new place, replacing what is there. Across file systems the copy is flushed and renamed
// into place before the source goes, so a crash never leaves a half file under the final name.
void MoveOne(const fs::path& from, const fs::path& to) {
    if (fs::exists(to) || fs::is_symlink(to)) fs::remove(to);
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    if (ec != std::errc::cross_device_link) throw fs::filesystem_error("move", from, to, ec);
    const fs::path part = to.string() + ".moving";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing);
    Flush(part);
    fs::rename(part, to);
    fs::remove(from);
}

void ShowMoveProgress(const Engine::Ref<UpdateComponent>& screen, std::size_t index, std::size_t total) {
    if (!screen) return;
    const float progress = total == 0 ? 1.0f : static_cast<float>(index) / static_cast<float>(total);
    screen->ShowProgress(progress, Engine::Format("{0}/{1}", index, total));
}

}  // namespace

std::string ResourceUpdateStart::MoveTarget(int32_t targetType, const std::string& source) {
    std::string target;
    switch (targetType) {
        case 1: target = Engine::Application::TemporaryCachePath(); break;
        case 3: target = Rt::QELResource::GetPersistentDataPathInGame(); break;
        case 4: target = Engine::Prefs::GetString(kUserPathKey, ""); break;
        default: return {};
    }
    if (target.empty()) return {};
    target = Slashes(target);
    // Deleting the source folders after the move must never delete the moved files.
    const fs::path t(target);
    if (!t.is_absolute()) {
        Engine::Log::Error("The read-write move target is not an absolute path and is ignored: " + target);
        return {};
    }
    const fs::path nt = Normal(target);
    const fs::path ns = Normal(Slashes(source));
    if (Within(nt, ns) || Within(ns, nt)) {
        Engine::Log::Error("The read-write move target overlaps the current folder and is ignored: " + target);
        return {};
    }
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    return target;
}

Engine::Routine ResourceUpdateStart::StartMoveReadWritePath() {
    const std::string source = Slashes(Engine::Application::PersistentDataPath());
    std::string target;
    const Engine::Ref<Rt::ResourceComponent> resource = Rt::QELResource::Resource();
    if (resource && resource->ReadWritePathType() == Rt::ReadWritePathType::PersistentData)
        target = MoveTarget(Engine::Prefs::GetInt(kTargetTypeKey, 0), source);
    if (target.empty()) {
        BeginChain();
        Engine::Prefs::DeleteKey(kTargetTypeKey);
        co_return;
    }

    if (m_updateComponent) {
        m_updateComponent->ShowTip(VyrHotUpdateLangConfig::GetLang("hotupdate_init_module"));
        m_updateComponent->ShowProgress(0, {});
    }
    co_await Engine::NextFrame();

    std::vector<std::string> kept;
    std::string failure;
    try {
        std::vector<std::string> all;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(source))
            if (e.is_regular_file()) all.push_back(Slashes(e.path().string()));
        std::sort(all.begin(), all.end());  // the same order on every run
        for (const std::string& p : all)
            for (const char* part : kKeptParts)
                if (p.find(part) != std::string::npos) {
                    kept.push_back(p);
                    break;
                }
    } catch (const std::exception& e) {
        failure = std::string("listing ") + source + " failed: " + e.what();
    }

    const std::size_t total = kept.size();
    std::size_t index = 0;
    for (const std::string& path : kept) {
        if (!failure.empty()) break;
        ++index;
        ShowMoveProgress(m_updateComponent, index, total);
        const std::string relative = path.substr(std::min(path.size(), source.size() + 1));
        const fs::path destination = fs::path(target + "/" + relative);
        if (destination.parent_path().filename().empty()) continue;
        try {
            fs::create_directories(destination.parent_path());
            MoveOne(path, destination);
        } catch (const std::exception& e) {
            failure = "moving " + relative + " failed: " + e.what();
            break;
        }
        if (index % 10 == 0) co_await Engine::NextFrame();
    }
    if (failure.empty()) {
        try {
            for (const char* name : kListFiles) {
                const fs::path from = fs::path(source) / name;
                if (fs::exists(from)) MoveOne(from, fs::path(target) / name);
            }
        } catch (const std::exception& e) {
            failure = std::string("moving the version lists failed: ") + e.what();
        }
    }
    if (!failure.empty()) {
        // The preference stays and nothing is deleted: the next start tries again with every file in place.
        Engine::Log::Error("The read-write move stopped: " + failure);
        FailLaunch(failure);
        for (;;) co_await Engine::NextFrame();
    }
    co_await Engine::NextFrame();

    Engine::Prefs::DeleteKey(kTargetTypeKey);
    for (const char* name : kMovedFolders) {
        std::error_code ec;
        fs::remove_all(fs::path(source) / name, ec);
        if (ec) Engine::Log::Warning(std::string("Could not delete the moved folder ") + name + ": " + ec.message());
    }
    if (const Engine::Ref<CommonDialogHelper> dialogs = CommonDialogHelper::Instance()) {
        dialogs->OpenOneBtnTips(VyrHotUpdateLangConfig::GetLang("hotupdate_tip"),
                                VyrHotUpdateLangConfig::GetLang("hotupdate_init_module"),
                                [] { Rt::ResourceV2Entry::Shutdown(Rt::ShutdownType::Quit); });
    } else {
        Rt::ResourceV2Entry::Shutdown(Rt::ShutdownType::Quit);
    }
    for (;;) co_await Engine::NextFrame();
}

}  // namespace Travok::Gameplay::Modules::Update
