// Document loads and the JSON utility on large records.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/Document.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/JsonUtility.h"
#include "engine/serial/ObjectFields.h"

namespace BenchTypes {

// Times loading and parsing a generated scene document, and writing, reading and parsing a long
// list of records as JSON. The component and record types describe themselves through VisitFields,
// which hands a visitor each key with a reference to its member. The two components are registered
// under the type names that the generated document uses. Input is generated before the timed
// loops, so only the engine's work on it is measured.
class Spinner : public Engine::Component {
public:
    float speed = 1;
    Engine::Vector3 axis{0, 1, 0};
    std::string label;
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Speed", speed);
        v.Field("m_Axis", axis);
        v.Field("m_Label", label);
    }
};

// Covers both kinds of reference, one to an object and one to a component, next to plain values.
// In the document each reference is written as {"ref": id}.
class Linker : public Engine::Component {
public:
    Engine::Ref<Engine::SceneObject> target;
    Engine::Ref<Spinner> spinner;
    int32_t count = 0;
    bool flag = false;
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Target", target);
        v.Field("m_Spinner", spinner);
        v.Field("m_Count", count);
        v.Field("m_Flag", flag);
    }
};

struct Entry {
    std::string moduleName;
    int32_t state = 0;
    float weight = 0;
    template <class V>
    void VisitFields(V& v) {
        v.Field("moduleName", moduleName);
        v.Field("state", state);
        v.Field("weight", weight);
    }
};

// Puts the list under one named field, so the records are visited through a single top-level
// object.
struct Big {
    std::vector<Entry> entries;
    template <class V>
    void VisitFields(V& v) {
        v.Field("entries", entries);
    }
};

}  // namespace BenchTypes

// The second argument must match the "type" text written by ThousandObjects; renaming one means
// renaming the other.
ENGINE_REGISTER_TYPE(BenchTypes::Spinner, "Bench.Spinner", "Bench").Base<Engine::Component>();
ENGINE_REGISTER_TYPE(BenchTypes::Linker, "Bench.Linker", "Bench").Base<Engine::Component>();

namespace {

// 1,000 objects in a tree (10 roots of 100 objects each), each with a transform, a spinner and a linker that
// refers to its parent object and to its own spinner.
std::string ThousandObjects() {
    std::string doc = R"({"objects":[)";
    // Ids start at 1 because 0 is written as the parent of a root.
    int64_t id = 1;
    for (int i = 0; i < 1000; ++i) {
        const int64_t obj = id;
        // Each object uses four ids, so obj - 4 is the object just before it. For i = 0, 1, 2 the
        // ids are 1, 5, 9 and the parents 0, 1, 5; at i = 100 the id is 401 and the parent is 0
        // again. Each group of 100 is therefore one chain, 100 levels deep, and a parent precedes
        // its child in the text.
        const int64_t parent = i % 100 == 0 ? 0 : obj - 4;
        if (i > 0) doc += ',';
        doc += R"({"id":)" + std::to_string(obj) + R"(,"name":"Object )" + std::to_string(i) + R"(","parent":)" +
               std::to_string(parent) + R"(,"active":true,"layer":0,"components":[)";
        doc += R"({"id":)" + std::to_string(obj + 1) +
               R"(,"type":"Engine.Transform","fields":{"m_LocalPosition":{"x":1.5,"y":2,"z":0},)"
               R"("m_LocalRotation":{"x":0,"y":0,"z":0,"w":1},"m_LocalScale":{"x":1,"y":1,"z":1}}},)";
        doc += R"({"id":)" + std::to_string(obj + 2) +
               R"(,"type":"Bench.Spinner","fields":{"m_Speed":0.25,"m_Axis":{"x":0,"y":1,"z":0},"m_Label":"spin"}},)";
        // A root has no parent to point at, so its linker targets the root itself. Object 5 gets
        // target 1 and spinner 7, its own second component.
        doc += R"({"id":)" + std::to_string(obj + 3) + R"(,"type":"Bench.Linker","fields":{"m_Target":{"ref":)" +
               std::to_string(parent == 0 ? obj : parent) + R"(},"m_Spinner":{"ref":)" + std::to_string(obj + 2) +
               R"(},"m_Count":3,"m_Flag":true}}]})";
        // Must match the ids used above: one for the object and three for its components.
        id += 4;
    }
    doc += "]}";
    return doc;
}

void BM_DocumentLoad1000x3(benchmark::State& state) {
    const std::string text = ThousandObjects();
    for (auto _ : state) {
        Engine::Scene scene = Engine::SceneRegistry::Create("Bench");
        // Parsing is part of the measured time here; the parse benchmark below gives that share
        // alone.
        auto roots = Engine::Document::Parse(text).LoadInto(scene);
        benchmark::DoNotOptimize(roots.data());
        // Teardown is not timed. The returned roots are dropped first, then the scene is removed
        // and destroyed objects are collected, so one pass does not leave its thousand objects to
        // the next.
        state.PauseTiming();
        roots.clear();
        Engine::SceneRegistry::Remove(scene);
        Engine::Lifecycle::CollectDestroyed();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
}
BENCHMARK(BM_DocumentLoad1000x3)->Unit(benchmark::kMillisecond);

void BM_DocumentParse1000x3(benchmark::State& state) {
    const std::string text = ThousandObjects();
    // The parsed document is a temporary, so its destruction is timed too.
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Document::Parse(text));
}
BENCHMARK(BM_DocumentParse1000x3)->Unit(benchmark::kMillisecond);

BenchTypes::Big TenThousand() {
    BenchTypes::Big big;
    // Entry 3, for example, is "Module3" with state 1 and weight about 1.11, so names, states and
    // fractions vary along the list.
    for (int i = 0; i < 10000; ++i)
        big.entries.push_back({"Module" + std::to_string(i), i % 2, static_cast<float>(i) * 0.37f});
    return big;
}

void BM_JsonUtilityWrite10000(benchmark::State& state) {
    BenchTypes::Big big = TenThousand();
    // Declared outside the loop so that the label can give the size of the last text written.
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = Engine::JsonUtility::ToJson(big);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel(std::to_string(size / 1024) + " KiB");
}
BENCHMARK(BM_JsonUtilityWrite10000)->Unit(benchmark::kMillisecond);

void BM_JsonUtilityRead10000(benchmark::State& state) {
    BenchTypes::Big source = TenThousand();
    const std::string text = Engine::JsonUtility::ToJson(source);
    for (auto _ : state) {
        // A new, empty record each pass means that growing the list and freeing it are both part
        // of the time.
        BenchTypes::Big big;
        Engine::JsonUtility::FromJsonOverwrite(text, big);
        benchmark::DoNotOptimize(big.entries.data());
    }
}
BENCHMARK(BM_JsonUtilityRead10000)->Unit(benchmark::kMillisecond);

}  // namespace

#include "engine/serial/JsonValue.h"
namespace {
// Parses the same text that the read benchmark uses but fills no record, which sets the cost of
// parsing beside that of a full read.
void BM_JsonParse10000(benchmark::State& state) {
    BenchTypes::Big source = TenThousand();
    const std::string text = Engine::JsonUtility::ToJson(source);
    for (auto _ : state) benchmark::DoNotOptimize(Engine::JsonDocument::ParseView(text));
}
BENCHMARK(BM_JsonParse10000)->Unit(benchmark::kMillisecond);
}  // namespace
