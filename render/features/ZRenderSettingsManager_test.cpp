/*
 * Takes the settings manager through its whole life: refusal before Init, registration, walks,
 * replacement, Cleanup and a second Init. The test records and the subscribed handlers append to
 * one shared list, so an expectation checks the order of syncs and events against each other as
 * well as their occurrence. The fixture publishes that list through a global pointer in SetUp and
 * withdraws it in TearDown. Tests empty the list between steps, so an expected list covers what
 * happened since the last clear.
 */
#include "render/features/ZRenderSettingsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/device/RenderDevice.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// Records have no link to the fixture, so they reach its list through this pointer. It is null
// between tests, and RecordA::Sync checks for that, so a record that is synced late writes to no
// destroyed vector.
std::vector<std::string>* g_Calls = nullptr;

// Notes every Sync as "<name>.Sync(<active>)"; its hook runs inside Sync.
class RecordA : public ZBaseRenderSettingsData {
public:
    explicit RecordA(std::string n = "A") : name(std::move(n)) {}
    bool Sync(bool active) override {
        if (g_Calls) g_Calls->push_back(name + ".Sync(" + (active ? "true" : "false") + ")");
        // Runs after the note is written, so whatever the hook causes stands later in the list
        // than the sync that caused it.
        if (hook) hook();
        return true;
    }
    std::string name;
    std::function<void()> hook;
};
// A type of its own for the registry, although it derives from RecordA: typeid differs, so the two
// occupy separate entries and a lookup of one must not find the other.
class RecordB : public RecordA {
public:
    explicit RecordB(std::string n = "B") : RecordA(std::move(n)) {}
};

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Calls = &calls;
        // Made anew for each test, because tests write levels and flags into its grade data.
        asset = Engine::MakeObject<ZGlobalRenderSettingsData>();
        asset->gradeData->isActive = false;  // keeps grade syncs out of the notes unless asked
    }
    void TearDown() override { g_Calls = nullptr; }

    ZRenderSettingsManager& M() { return ZRenderSettingsManager::Get(); }
    // Called by a test when it wants events noted, not by SetUp. Registrations made before the
    // call leave no note, which is how the walk test keeps its first two AddData calls out of its
    // list.
    void Watch() {
        M().onInited.Add(Engine::Delegate<void()>([this] { calls.push_back("onInited"); }));
        M().onCleanup.Add(Engine::Delegate<void()>([this] { calls.push_back("onCleanup"); }));
        M().onAddData.Add(Engine::Delegate<void(ZBaseRenderSettingsData*)>(
            [this](ZBaseRenderSettingsData* d) { calls.push_back("onAdd " + Name(d)); }));
        M().onRemoveData.Add(Engine::Delegate<void(ZBaseRenderSettingsData*)>(
            [this](ZBaseRenderSettingsData* d) { calls.push_back("onRemove " + Name(d)); }));
    }
    // The cast also succeeds for RecordB, which derives from RecordA. Another non-null record is
    // reported as "grade", since the asset's grade data is the one other record these tests
    // register.
    static std::string Name(ZBaseRenderSettingsData* d) {
        auto* r = dynamic_cast<RecordA*>(d);
        return r ? r->name : (d ? "grade" : "null");
    }

    Testing::TestPlayer player;
    std::vector<std::string> calls;
    Engine::Ref<ZGlobalRenderSettingsData> asset;
};

using V = std::vector<std::string>;

TEST_F(ManagerTest, ScriptTable) {
    auto a = std::make_shared<RecordA>("a");
    auto a2 = std::make_shared<RecordA>("a2");
    auto b = std::make_shared<RecordB>("b");
    Watch();
    // Before Init: refused with the message, nothing registered.
    M().AddData(a);
    M().RemoveData(a);
    // One error from the refused AddData and one from the refused RemoveData.
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 2);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "[ERROR] The RenderSettingsManager is not inited !!!"));
    M().Init(nullptr);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "[ERROR] The GlobalRenderSettingsData is null !!!"));
    EXPECT_FALSE(M().isInited());

    M().Init(asset);
    // The grade record is registered before onInited fires, so a subscriber can already look it
    // up. The list was not cleared since Watch, so this also shows that the refused calls raised
    // no event.
    EXPECT_EQ(calls, (V{"onAdd grade", "onInited"}));
    auto other = Engine::MakeObject<ZGlobalRenderSettingsData>();
    M().Init(other);  // ignored
    EXPECT_EQ(M().RenderSettingsData(), asset);
    M().AddData(nullptr);
    EXPECT_TRUE(player.Log().Contains(Engine::LogType::Error, "[ERROR] The RenderSettingsData is null !!!"));
    calls.clear();

    M().AddData(a);
    M().AddData(b);
    EXPECT_TRUE(a->isNeedOnceUpdate);
    M().Sync(false);
    M().Sync(false);  // nothing needs an update any more
    // Two unforced syncs, yet one note per record: the first sync used up the once flag that
    // registration left set.
    EXPECT_EQ(calls, (V{"onAdd a", "onAdd b", "a.Sync(true)", "b.Sync(true)"}));
    calls.clear();

    b->isActive = false;
    b->isNeedForceUpdate = true;
    // a has no flag left, so this sync reaches b alone. Being inactive does not keep b out of it;
    // its isActive is handed over as the argument false.
    M().Sync(false);
    a->isNeedOnceUpdate = true;
    M().Sync(true);
    EXPECT_TRUE(a->isNeedOnceUpdate);  // a forced sync leaves it
    EXPECT_EQ(calls, (V{"b.Sync(false)", "a.Sync(true)", "b.Sync(false)"}));
    calls.clear();

    // Replacement: same type, the later record is the one found; exact type only.
    M().AddData(a2);
    EXPECT_EQ(M().GetData<RecordA>(), a2);
    EXPECT_EQ(M().GetData<RecordB>(), b);
    EXPECT_EQ(M().GetData<ZBaseRenderSettingsData>(), nullptr);
    // The three are grade, b and a2. Had a2 been added beside a instead of taking its place, there
    // would be four.
    EXPECT_EQ(M().Count(), 3u);
    // Removing the replaced record leaves the successor registered and unsynced.
    M().RemoveData(a);
    EXPECT_EQ(M().GetData<RecordA>(), a2);
    M().RemoveData(a2);
    EXPECT_EQ(M().GetData<RecordA>(), nullptr);
    // The displaced a leaves with an event but no closing sync, while a2, still registered, gets
    // Sync(false) before its event.
    EXPECT_EQ(calls, (V{"onAdd a2", "onRemove a", "a2.Sync(false)", "onRemove a2"}));
    calls.clear();

    M().Cleanup();
    // onCleanup comes before the removals, which then follow the order of registration. The grade
    // record is no RecordA, so its own closing sync would leave no note.
    EXPECT_EQ(calls, (V{"onCleanup", "onRemove grade", "b.Sync(false)", "onRemove b"}));
    EXPECT_FALSE(M().isInited());
    EXPECT_EQ(M().Count(), 0u);
    // Cleanup drops the subscribers of onCleanup but keeps those of onAddData, so whoever wants to
    // hear of the next cleanup has to subscribe again.
    EXPECT_EQ(M().onCleanup.Count(), 0);
    EXPECT_EQ(M().onAddData.Count(), 1);
    EXPECT_EQ(M().RenderSettingsData(), asset);  // kept
    calls.clear();
    M().Cleanup();
    EXPECT_TRUE(calls.empty());

    // The next Init takes the asset it is given, and onInited still has its subscriber.
    M().Init(other);
    EXPECT_EQ(M().RenderSettingsData(), other);
    EXPECT_EQ(calls, (V{"onAdd grade", "onInited"}));
}

TEST_F(ManagerTest, ChangesDuringAWalkTakeEffectWhenItEnds) {
    M().Init(asset);
    auto a = std::make_shared<RecordA>("a");
    auto b = std::make_shared<RecordB>("b");
    auto late = std::make_shared<RecordB>("late");
    M().AddData(a);
    M().AddData(b);
    // a's Sync removes b and registers a successor of b's type.
    bool once = true;
    a->hook = [&] {
        // exchange yields true the first time and leaves false behind. Without this guard the
        // closing sync of a during Cleanup would repeat the removal and the registration.
        if (!std::exchange(once, false)) return;
        M().RemoveData(b);
        M().AddData(late);
    };
    Watch();
    M().Sync(false);
    // b is still synced by the running walk although its removal was already requested. The queue
    // is then worked off in the order of the requests: b gets its closing sync and event, then
    // late is registered, to be synced by the next Sync.
    EXPECT_EQ(calls, (V{"a.Sync(true)", "b.Sync(true)", "b.Sync(false)", "onRemove b", "onAdd late"}));
    EXPECT_EQ(M().GetData<RecordB>(), late);
    calls.clear();
    M().Sync(false);
    EXPECT_EQ(calls, (V{"late.Sync(true)"}));
    calls.clear();

    // A removal handler during Cleanup that registers a record meets a manager no longer inited.
    M().onRemoveData.Add(Engine::Delegate<void(ZBaseRenderSettingsData*)>([&](ZBaseRenderSettingsData* d) {
        if (d == a.get()) M().AddData(std::make_shared<RecordA>("x"));
        if (d == late.get()) M().RemoveData(a);
    }));
    // Emptied so that the count below starts at Cleanup. The handler's two calls leave one error
    // between them and no entry.
    player.Log().Clear();
    M().Cleanup();
    EXPECT_EQ(M().Count(), 0u);
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 1);
    EXPECT_TRUE(player.Log().Contains("[ERROR] The RenderSettingsManager is not inited !!!"));
}

TEST_F(ManagerTest, GraphicLevelsFallBackWithoutGradeData) {
    auto& m = M();
    // Turned into strings so that one comparison covers the six values. Without grade data the
    // graphic levels read 2, the character LOD 1 and the scene LOD 0.
    EXPECT_EQ((V{std::to_string(m.characterGraphicLevel()), std::to_string(m.sceneGraphicLevel()),
                 std::to_string(m.fXGraphicLevel()), std::to_string(m.postProcessGraphicLevel()),
                 std::to_string(m.characterLODLevel()), std::to_string(m.sceneLODLevel())}),
              (V{"2", "2", "2", "2", "1", "0"}));
    m.characterGraphicLevel(3);  // no grade data: nothing
    EXPECT_EQ(m.characterGraphicLevel(), 2);
    EXPECT_EQ(m.gradeData(), nullptr);
    m.Init(asset);
    // The level now comes from the asset, whose untouched value is 4. The 3 written earlier was
    // dropped, not held back for Init.
    EXPECT_EQ(m.characterGraphicLevel(), 4);
    EXPECT_EQ(m.sceneLODLevel(), 0);
    // The write goes through to the asset's own grade data, where the integer 1 is stored as the
    // low level of the enum.
    m.characterGraphicLevel(1);
    EXPECT_EQ(asset->gradeData->_characterGraphicLevel, CharacterGraphicLevel::_CHARACTER_GRAPHIC_LOW);
}

TEST_F(ManagerTest, GradeKeywordsFollowTheLevels) {
    auto g = asset->gradeData;
    g->isActive = true;
    M().Init(asset);
    M().Sync(false);
    for (const char* k : {"_CHARACTER_GRAPHIC_SUPREME", "_CHARACTER_LODS", "_SCENE_GRAPHIC_SUPREME", "_SCENE_LOD0",
                          "_FX_GRAPHIC_SUPREME", "_PP_GRAPHIC_SUPREME"})
        EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled(k)) << k;
    g->sceneLODLevel(SceneLODLevel::_SCENE_LOD2);
    // Has to be forced: the first sync used up the once flag, and setting a level alone does not
    // bring the record into an unforced sync.
    M().Sync(true);
    EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled("_SCENE_LOD2"));
    g->sceneLODLevel(SceneLODLevel::_SCENE_LOD0);
    EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled("_SCENE_LOD2"));  // writing switches nothing
    M().Sync(true);
    EXPECT_TRUE(Engine::RenderDevice::IsKeywordEnabled("_SCENE_LOD0"));
    EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled("_SCENE_LOD1"));
    // Levels of one group exclude each other, so going back to LOD0 must also switch LOD2 off.
    EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled("_SCENE_LOD2"));
    M().Cleanup();
    // Keywords are global device state, so the record has to take its own back when Cleanup
    // removes it.
    EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled("_SCENE_LOD0"));
    EXPECT_FALSE(Engine::RenderDevice::IsKeywordEnabled("_FX_GRAPHIC_SUPREME"));
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
