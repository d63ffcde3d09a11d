#pragma once
// DownloadStepRig (tests and benchmarks of the launcher's resource download): a package at resource version
// 100 in the streaming-assets folder, content at 101 built over it and served by the loopback server under
// "/cdnA/", "/cdnB/" and "/cdnC/", the real resource component (updatable mode by default) with its download
// and web-request components, the update-step data store with the three content addresses and the limits, the
// tip dialogs and a loading screen under "RootCanvas". Prepare() fetches the version list; Check() runs the real
// resource check step (its count and size land in the data store); the test then begins the step under test. Frames
// are the test player's (virtual clock), with a short real sleep so the download threads get on.
//
// Link: launcher_update, resource_runtime, resource_tools, testing, testing_launcher, testing_net.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/player/Application.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateComponent.h"
#include "launcher/update/UpdateData.h"
#include "launcher/steps/VyrCustomUpdateVersionList.h"
#include "resource/framework/core/ResFrameworkLog.h"
#include "resource/framework/resource/IResourceManager.h"
#include "resource/runtime/components/DownloadComponent.h"
#include "resource/runtime/components/WebRequestComponent.h"
#include "resource/runtime/facade/BaseComponent.h"
#include "resource/runtime/facade/ResourceComponent.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/facade/ResourceV2Entry.h"
#include "resource/runtime/helpers/DefaultLogHelper.h"
#include "resource/tools/ContentBuilder.h"
#include "testing/TestPlayer.h"
#include "testing/net/LoopbackServer.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/KrSlider.h"
#include "testing/launcher/TipTemplate.h"
#include "ui/kr/text/KrText.h"

namespace Testing {

class DownloadStepRig {
public:
    using StepBase = ::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::UpdateStepAgentHelperBase;
    struct File {
        std::string name;  // below the source folder, e.g. "r/1.bin"
        size_t size = 0;
        bool compress = true;
    };
    // Counts its begins; the step after the download.
    class Recorder final : public StepBase {
    public:
        int begins = 0;
        void OnBegin() override { ++begins; }
    };

    explicit DownloadStepRig(TestPlayer& player, LoopbackServer::Options serverOptions = {})
        : server(serverOptions), m_Player(player) {
        namespace Fw = ::Travok::Managers::ResourceManagerV2::Framework;
        namespace Rt = ::Travok::Managers::ResourceManagerV2::Runtime;
        Fw::ResFrameworkLog::SetLogHelper(std::make_shared<Rt::DefaultLogHelper>(), false);
        source = player.PathIn("source");
        content = player.PathIn("content");
        Engine::Directory::CreateDirectories(source);
        for (const char* mount : {"/cdnA/", "/cdnB/", "/cdnC/"}) server.ServeFolder(content, mount);
    }
    ~DownloadStepRig() {
        ::Travok::Managers::ResourceManagerV2::Runtime::ResourceV2Entry::SetResourceUpdate({});
    }

    // Builds the package (one shipped text at 100) and the content at 101 with `files` added.
    void Build(const std::vector<File>& files) {
        namespace Rt = ::Travok::Managers::ResourceManagerV2::Runtime;
        Write("base.txt", std::string("base 100"));
        Rt::ContentBuildOptions options;
        options.sourceFolder = source;
        options.outputFolder = content;
        options.packageFolder = Engine::Application::StreamingAssetsPath();
        options.applicableGameVersion = "1.0.0";
        options.internalResourceVersion = "100";
        Rt::ContentBuilder::Build(options);

        const std::vector<std::string> bytes = Contents(files);
        std::string manifest = R"({"resources": {)";
        for (size_t i = 0; i < files.size(); ++i) {
            Write(files[i].name, bytes[i]);
            manifest += std::string(i ? "," : "") + "\"" + files[i].name + "\": {\"shipped\": false, \"compress\": " +
                        (files[i].compress ? "true" : "false") + "}";
        }
        Write("content.json", manifest + "}}");
        options.packageFolder = m_Player.PathIn("package101");
        options.internalResourceVersion = "101";
        built = Rt::ContentBuilder::Build(options);
    }
    // The bytes of each file: random, so compression keeps them at about their size; the same for the same list.
    static std::vector<std::string> Contents(const std::vector<File>& files) {
        std::mt19937_64 rng(files.size());
        std::vector<std::string> out;
        for (const File& f : files) {
            std::string bytes(f.size, '\0');
            for (char& c : bytes) c = static_cast<char>(rng());
            out.push_back(std::move(bytes));
        }
        return out;
    }
    // `count` files of 1 to 4 KiB.
    static std::vector<File> SmallFiles(int count) {
        std::vector<File> files;
        for (int i = 0; i < count; ++i)
            files.push_back(File{"r/" + std::to_string(i) + ".bin", static_cast<size_t>(1024 + (i * 977) % 3072), true});
        return files;
    }

    // Dialogs, loading screen, module (with its download and web-request components) and data store; then, in
    // the updatable mode and unless told otherwise, the version list is fetched from /cdnA/.
    bool Prepare(::Travok::Managers::ResourceManagerV2::Framework::Resource::ResourceMode mode =
                     ::Travok::Managers::ResourceManagerV2::Framework::Resource::ResourceMode::Updatable,
                 bool fetchList = true) {
        namespace Rt = ::Travok::Managers::ResourceManagerV2::Runtime;
        namespace Fw = ::Travok::Managers::ResourceManagerV2::Framework;
        using Rt::ResourceUpdate::UpdateData;
        using Rt::ResourceUpdate::UpdateDataKeys;
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        MakeDialogs();
        MakeLoadingScreen();

        auto module = Engine::SceneObject::Create("ResourceManager");
        module->SetActive(false);
        module->AddComponent<Rt::BaseComponent>();
        download = module->AddComponent<Rt::DownloadComponent>();
        web = module->AddComponent<Rt::WebRequestComponent>();
        resource = module->AddComponent<Rt::ResourceComponent>();
        resource->SetResourceMode(mode);
        module->SetActive(true);
        m_Player.Step();
        Rt::ResourceV2Entry::SetResource(resource);
        Rt::ResourceV2Entry::SetDownload(download);
        Rt::ResourceV2Entry::SetWebRequest(web);

        auto steps = Engine::SceneObject::Create("Steps");
        chain = steps->AddComponent<Rt::ResourceUpdate::ResourceUpdateComponent>();
        Rt::ResourceV2Entry::SetResourceUpdate(chain);
        for (int i = 0; i < 3; ++i)
            UpdateData::WriteString(*chain, UpdateDataKeys::CdnAddress(i), Cdn(i));
        UpdateData::WriteInt(*chain, UpdateDataKeys::CdnAddressIndex, 0);
        UpdateData::WriteLong(*chain, UpdateDataKeys::WifiLimitDownloadSize, -1);
        UpdateData::WriteLong(*chain, UpdateDataKeys::CarrierLimitDownloadSize, -1);
        UpdateData::WriteBool(*chain, UpdateDataKeys::ShowTipWhenWifiToCarrier, false);
        resource->SetUpdatePrefixUri(Cdn(0));
        done = steps->AddComponent<Recorder>();
        passed = steps->AddComponent<Recorder>();
        checked = steps->AddComponent<Recorder>();
        if (mode != Fw::Resource::ResourceMode::Updatable || !fetchList) return true;

        resource->CheckVersionList("101", std::string("1.0.0"));
        bool listed = false, ok = false;
        resource->UpdateVersionList(
            built.versionListLength, built.versionListHashCode, built.versionListZipLength,
            built.versionListZipHashCode,
            std::make_shared<Fw::Resource::UpdateVersionListCallbacks>(
                [&](const std::string&, const std::string&) { listed = ok = true; },
                [&](const std::string&, const std::string&) { listed = true; }));
        Frames([&] { return listed; });
        return ok;
    }
    std::string Cdn(int i) const { return server.Url(std::string("/cdn") + static_cast<char>('A' + i) + "/"); }

    // The step under test, on the chain's object, going on to `done`.
    template <class Step>
    Engine::Ref<Step> AddStep() {
        auto step = chain->GetSceneObject()->template AddComponent<Step>();
        step->nextStepSuccess = done;
        return step;
    }
    // The real resource check step; true when it found files to fetch and wrote their count and size.
    bool Check() {
        auto check = chain->GetSceneObject()
                         ->AddComponent<::Travok::Gameplay::Modules::Update::VyrCustomCheckResourceVersion>();
        check->nextStepPass = passed;
        check->nextStepNotPass = checked;
        check->Begin();
        return Frames([&] { return checked->begins > 0 || passed->begins > 0; }) && checked->begins > 0;
    }

    // A pre-download marker: the served bytes of the file under "<read-write>/pd/{zip hash:x8}.dat". Gives
    // its compressed length.
    int64_t PlaceMarker(const ::Travok::Managers::ResourceManagerV2::Framework::Resource::DownloadInfo& info) {
        const std::string served = content + "/" + info.Url.substr(info.Url.find("/cdn") + 6);
        Engine::Directory::CreateDirectories(resource->ReadWritePath() + "/pd");
        Engine::File::WriteAllBytesAtomic(resource->ReadWritePath() + "/pd/" +
                                              Engine::Format("{0:x8}.dat", info.ZipHashCode),
                                          Engine::File::ReadAllBytes(served));
        return info.ZipLength;
    }

    bool Frames(const std::function<bool()>& until, int maxFrames = 6000, double dt = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames; ++i) {
            if (until()) return true;
            m_Player.Step(dt);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return until();
    }
    void Steps(int frames, double dt = 1.0 / 60.0) {
        Frames([] { return false; }, frames, dt);
    }

    // Requests for resource files (not the version list) seen by the server.
    int ResourceRequests() const {
        int n = 0;
        for (const auto& r : server.Requests())
            if (r.path.find("ResFrameworkVersion") == std::string::npos) ++n;
        return n;
    }

    LoopbackServer server;
    std::string source, content;
    ::Travok::Managers::ResourceManagerV2::Runtime::ContentBuildResult built;
    Engine::Ref<::Travok::Gameplay::Common::CommonDialogHelper> dialogs;
    Engine::Ref<::Travok::Gameplay::Modules::Update::UpdateComponent> screen;
    Engine::Ref<::Travok::Managers::ResourceManagerV2::Runtime::DownloadComponent> download;
    Engine::Ref<::Travok::Managers::ResourceManagerV2::Runtime::WebRequestComponent> web;
    Engine::Ref<::Travok::Managers::ResourceManagerV2::Runtime::ResourceComponent> resource;
    Engine::Ref<::Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate::ResourceUpdateComponent> chain;
    Engine::Ref<Recorder> done, passed, checked;

    // The two tip templates and their helper (also usable without Prepare()).
    void MakeDialogs() {
        using ::Travok::Gameplay::Common::CommonDialogHelper;
        auto holder = Engine::SceneObject::Create("Dialogs");
        holder->SetActive(false);
        auto helper = holder->AddComponent<CommonDialogHelper>();
        helper->OneBtnTipsUI = Tip(holder, "OneBtnTipsUI", false);
        helper->TwoBtnTipsUI = Tip(holder, "TwoBtnTipsUI", true);
        holder->SetActive(true);
        dialogs = CommonDialogHelper::Instance();
    }

private:
    void Write(const std::string& relative, const std::string& bytes) {
        const std::string full = source + "/" + relative;
        Engine::Directory::CreateDirectories(full.substr(0, full.find_last_of('/')));
        Engine::File::WriteAllBytesAtomic(full, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    static Engine::Ref<Engine::SceneObject> Node(const Engine::Ref<Engine::SceneObject>& parent, const char* name) {
        auto o = Engine::SceneObject::Create(name);
        o->SetParent(parent);
        return o;
    }
    static Engine::Ref<Engine::SceneObject> Tip(const Engine::Ref<Engine::SceneObject>& parent, const char* name,
                                                bool two) {
        return Testing::TipTemplate(parent, name, two);
    }
    void MakeLoadingScreen() {
        using namespace ::Travok::UI::KrGUI;
        auto canvas = Engine::SceneObject::Create("RootCanvas");
        auto root = Node(canvas, "LoadingUI");
        screen = root->AddComponent<::Travok::Gameplay::Modules::Update::UpdateComponent>();
        screen->m_txtVer = Node(root, "txtVer")->AddComponent<KrText>();
        screen->m_txtRes = Node(root, "txtRes")->AddComponent<KrText>();
        screen->m_txtTip = Node(root, "txtTip")->AddComponent<KrText>();
        screen->m_txtProgress = Node(root, "txtProgress")->AddComponent<KrText>();
        screen->m_progressBar = Node(root, "progressBar")->AddComponent<KrSlider>();
        screen->Active();
    }

    TestPlayer& m_Player;
};

}  // namespace Testing
