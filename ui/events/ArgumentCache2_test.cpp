/*
 * Checks that the setters of an argument record keep value and type name in step, that the
 * serialisation hooks shorten the name, and that a listener group refuses indexes out of range.
 * The table-driven tests run labelled callables through one loop, and the label tells which row
 * failed. Expected type names come from the type registry and are not spelled out, so they follow
 * the registrations.
 */
#include "ui/events/ArgumentCache2.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/TypeRegistry.h"
#include "ui/events/EventsTestTypes.h"
#include "ui/events/PersistentCallGroup2.h"
#include "ui/events/SerialEventTools.h"

using namespace Travok::UI::KrEvents;

namespace {

// T must be registered, as the result of the lookup is used without a null check.
template <class T>
std::string QualifiedName() {
    return Engine::TypeOf<T>()->AssemblyQualifiedName();
}

// Every setter names its slot's type in the type-name slot: binding looks the parameter up by that name.
TEST(ArgumentCache2, EachSetterNamesItsTypeAndWritesOnlyItsSlot) {
    // One row: the label shown on failure, the setter call and the type name expected after it.
    // The loop also compares the label with "intArgument", so renaming that row changes what is
    // checked.
    struct Case {
        const char* setter;
        std::function<void(ArgumentCache2&)> set;
        std::string typeName;
    };
    // An empty string still names the string type, while an empty enumeration box names nothing;
    // both have a row because an empty value is treated differently in the two setters.
    const std::vector<Case> cases = {
        {"intArgument", [](ArgumentCache2& a) { a.SetIntArgument(3); }, QualifiedName<int32_t>()},
        {"floatArgument", [](ArgumentCache2& a) { a.SetFloatArgument(1.5f); }, QualifiedName<float>()},
        {"stringArgument", [](ArgumentCache2& a) { a.SetStringArgument("s"); }, QualifiedName<std::string>()},
        {"stringArgument, empty", [](ArgumentCache2& a) { a.SetStringArgument(""); }, QualifiedName<std::string>()},
        {"boolArgument", [](ArgumentCache2& a) { a.SetBoolArgument(true); }, QualifiedName<bool>()},
        {"vector2Argument", [](ArgumentCache2& a) { a.SetVector2Argument({1, 2}); }, QualifiedName<Engine::Vector2>()},
        {"vector2IntArgument", [](ArgumentCache2& a) { a.SetVector2IntArgument({1, 2}); },
         QualifiedName<Engine::Vector2Int>()},
        {"vector3Argument", [](ArgumentCache2& a) { a.SetVector3Argument({1, 2, 3}); }, QualifiedName<Engine::Vector3>()},
        {"vector3IntArgument", [](ArgumentCache2& a) { a.SetVector3IntArgument({1, 2, 3}); },
         QualifiedName<Engine::Vector3Int>()},
        {"vector4Argument", [](ArgumentCache2& a) { a.SetVector4Argument({1, 2, 3, 4}); },
         QualifiedName<Engine::Vector4>()},
        {"layerMaskArgument", [](ArgumentCache2& a) { a.SetLayerMaskArgument(Engine::LayerMask(6)); },
         QualifiedName<Engine::LayerMask>()},
        {"colorArgument", [](ArgumentCache2& a) { a.SetColorArgument(Engine::Color(1, 0, 0, 1)); },
         QualifiedName<Engine::Color>()},
        {"enumArgument", [](ArgumentCache2& a) { a.SetEnumArgument(Engine::Box(EventsTest::Mode::Third)); },
         QualifiedName<EventsTest::Mode>()},
        {"enumArgument, none", [](ArgumentCache2& a) { a.SetEnumArgument(Engine::Box()); }, ""},
    };
    for (const Case& c : cases) {
        // A new record for each row, so a name left by one setter cannot satisfy the check of the
        // next.
        ArgumentCache2 a;
        EXPECT_TRUE(a.engineObjectArgumentAssemblyTypeName().empty()) << "a new record names no type";
        // Puts a known value in the int slot and the int type in the name slot. The setter under
        // test then has to replace or clear that name, and a 9 still in place shows that it left
        // the int slot alone.
        a.SetIntArgument(9);
        c.set(a);
        EXPECT_EQ(a.engineObjectArgumentAssemblyTypeName(), c.typeName) << c.setter;
        // The int row itself writes 3 over the 9, so it is left out. The enumeration rows are
        // included: Mode::Third goes to its own slot and not to the int slot.
        if (std::string(c.setter) != "intArgument") {
            EXPECT_EQ(a.intArgument(), 9) << c.setter << " leaves the int slot as it was";
        }
    }
}

TEST(ArgumentCache2, ObjectSetterNamesTheRuntimeTypeOfALiveObjectOnly) {
    ArgumentCache2 a;
    auto image = Engine::MakeObject<EventsTest::Image>("img");
    a.SetEngineObjectArgument(EngineObject(image));
    EXPECT_EQ(a.engineObjectArgumentAssemblyTypeName(), QualifiedName<EventsTest::Image>())
        << "the object's own type, not the slot's";
    Engine::Object::DestroyImmediate(image);
    // The name is still that of Image at this point, so an empty result shows that the setter
    // cleared it and did not merely skip writing.
    a.SetEngineObjectArgument(EngineObject(image));
    EXPECT_EQ(a.engineObjectArgumentAssemblyTypeName(), "") << "a destroyed object names nothing";
    // Puts a name back first. It is already empty after the destroyed object, and without this
    // step the check below would pass even if an empty reference cleared nothing.
    a.SetIntArgument(1);
    a.SetEngineObjectArgument(EngineObject());
    EXPECT_EQ(a.engineObjectArgumentAssemblyTypeName(), "");
}

TEST(ArgumentCache2, SerialisationHooksTidyTheTypeName) {
    // Both hooks must give the same result, so a record has one form of the name whether it was
    // just saved or just loaded.
    for (bool before : {true, false}) {
        ArgumentCache2 a;
        a.SetIntArgument(1);
        // Makes sure there is a version part to remove; otherwise the last check could pass
        // without any tidying.
        ASSERT_NE(a.engineObjectArgumentAssemblyTypeName().find(", Version="), std::string::npos);
        before ? a.OnBeforeSerialize() : a.OnAfterDeserialize();
        EXPECT_EQ(a.engineObjectArgumentAssemblyTypeName(),
                  SerialEventTools::TidyAssemblyTypeName(QualifiedName<int32_t>()));
        EXPECT_EQ(a.engineObjectArgumentAssemblyTypeName().find(", Version="), std::string::npos);
    }
}

// Indexes outside the records are refused and change nothing.
TEST(PersistentCallGroup2, IndexOutsideTheRecordsIsRefusedAndChangesNothing) {
    PersistentCallGroup2 group;
    group.AddListener();
    group.AddListener();
    // Marks the second record so that it can be told from the first. The mark is expected at index
    // 1 after every refused call and at index 0 once the first record has been removed.
    group.GetListener(1).SetModes({PersistentListenerMode2::Int});
    // With two records the valid indexes are 0 and 1, so -1 and 2 are the nearest ones outside on
    // either side. The lambdas capture the group by reference and all act on the same one.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetListener(-1)", [&] { group.GetListener(-1); }},
        {"GetListener(Count)", [&] { group.GetListener(2); }},
        {"RemoveListener(-1)", [&] { group.RemoveListener(-1); }},
        {"RemoveListener(Count)", [&] { group.RemoveListener(2); }},
        {"UnregisterPersistentListener(-1)", [&] { group.UnregisterPersistentListener(-1); }},
        {"UnregisterPersistentListener(Count)", [&] { group.UnregisterPersistentListener(2); }},
    };
    for (const auto& [what, call] : calls) {
        EXPECT_THROW(call(), Engine::ArgumentOutOfRangeException) << what;
        // Checked after each call and not once at the end, so a call that changes the group before
        // it throws is reported under its own label.
        EXPECT_EQ(group.Count(), 2) << what;
        EXPECT_EQ(group.GetListener(1).modes(), std::vector<PersistentListenerMode2>{PersistentListenerMode2::Int})
            << what;
    }
    group.RemoveListener(0);
    EXPECT_EQ(group.Count(), 1);
    EXPECT_EQ(group.GetListener(0).modes(), std::vector<PersistentListenerMode2>{PersistentListenerMode2::Int})
        << "later records move up";
    group.Clear();
    EXPECT_EQ(group.Count(), 0);
}

}  // namespace
