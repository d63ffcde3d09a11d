/*
 * Turns JSON text into scene objects, turns scene objects back into JSON, and clones components by
 * writing their fields and reading them again. Parse checks the whole shape and keeps a plain
 * description; Build then makes objects, links parents, adds components and fills fields, in that
 * order, so that a reference may point to something listed later. Writing likewise numbers
 * everything before the first reference goes out. Loading and cloning share RefFieldWriter,
 * RefFieldReader and ReadFields, and differ in how an id is matched to an object. A single set of
 * asset hooks serves both reading and writing.
 */
#include "engine/serial/Document.h"

// Contents: reference-aware field reader and writer, parsing a document's shape, building its objects,
// writing objects as a document, and cloning registered components through their fields.
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Exceptions.h"
#include "engine/core/Clone.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/JsonFields.h"
#include "engine/serial/JsonValue.h"
#include "engine/serial/JsonWriter.h"
#include "engine/serial/ObjectFields.h"

namespace Engine {

namespace {

// One set of hooks for the whole program, built on first use, so a call made while other statics
// are still being set up finds it ready.
DocumentAssetHooks& Hooks() {
    static DocumentAssetHooks hooks;
    return hooks;
}

// The number must be used up to its last character. For "12.5", from_chars stops at the point and
// the answer is false, and a value beyond 64 bits fails through r.ec. `out` may already hold 12 in
// the first case, so callers go by the result.
bool ReadId(const JsonValue& v, int64_t& out) {
    if (!v.IsNumber()) return false;
    const std::string_view t = v.Text();
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// The component as its registered type `type` (null when its run-time type is not registered).
void* AsType(Object& object, const TypeInfo* type) {
    // typeid gives the run-time type and dynamic_cast to void* the start of the complete object.
    // CastTo needs that pair to reach the `type` part, which under multiple inheritance can lie at
    // another address than the Object part.
    const TypeInfo* dynamic = TypeOfIndex(typeid(object));
    if (dynamic == nullptr || type == nullptr) return nullptr;
    return dynamic->CastTo(dynamic_cast<void*>(&object), type);
}

// ---- fields with references ----

// Writes references as {"ref": id} for objects the document (or clone) knows, else as an asset or null.
class RefFieldWriter final : public JsonFieldWriter {
public:
    using IdOf = std::function<bool(const Object* object, int64_t& id)>;
    // `assets` is true for documents and false for cloning, where every live target gets an id.
    // `context` names the owner in log messages.
    RefFieldWriter(JsonWriter& out, IdOf idOf, bool assets, std::string context)
        : JsonFieldWriter(out), m_IdOf(std::move(idOf)), m_Assets(assets), m_Context(std::move(context)) {}

    // The key goes out first and each branch then writes exactly one value, which keeps the JSON
    // well formed. Destroyed targets are sorted out before m_IdOf is asked, so they become null
    // even when they would have an id.
    void Reference(const FieldName& f, ReferenceAccess& r) override {
        KeyOf(f);
        const Object* o = r.Get();
        int64_t id = 0;
        if (o == nullptr || o->IsDestroyed()) {
            m_Out.Null();
        } else if (m_IdOf(o, id)) {
            m_Out.BeginObject();
            m_Out.Key("ref");
            m_Out.Int(id);
            // Without a pathOf hook, or with assets off, the path is empty and control falls
            // through to the warning below.
            m_Out.EndObject();
        } else if (std::string path = m_Assets && Hooks().pathOf ? Hooks().pathOf(*o) : std::string(); !path.empty()) {
            m_Out.BeginObject();
            m_Out.Key("asset");
            m_Out.String(path);
            m_Out.EndObject();
        } else {
            Log::Warning("Reference '" + std::string(f.name) + "' of " + m_Context + " points to '" + o->Name() +
                         "' outside the document; it is written as none.");
            m_Out.Null();
        }
    }

private:
    IdOf m_IdOf;
    bool m_Assets;
    std::string m_Context;
};

// Reads references written by RefFieldWriter; what cannot be resolved is logged and left empty.
class RefFieldReader final : public JsonFieldReader {
public:
    // The object of an id; false when the id names none.
    using Resolve = std::function<bool(int64_t id, std::shared_ptr<Object>& out)>;
    RefFieldReader(bool apply, const Resolve& resolve, const std::string& context)
        : JsonFieldReader(apply), m_Resolve(resolve), m_Context(context) {}

    // A missing member leaves the field as it is, while an explicit null empties it. When both
    // "ref" and "asset" are present, "ref" decides.
    void Reference(const FieldName& f, ReferenceAccess& r) override {
        const JsonValue* node = Find(f);
        if (node == nullptr) return;
        if (node->IsNull()) {
            if (m_Apply) r.Clear();
            return;
        }
        if (!node->IsObject()) WrongType(f, *node, "a reference");
        const JsonValue* ref = node->Find("ref");
        const JsonValue* asset = node->Find("asset");
        int64_t id = 0;
        if (ref != nullptr && !ReadId(*ref, id)) WrongType(f, *ref, "an id");
        if (asset != nullptr && !asset->IsString()) WrongType(f, *asset, "an asset path");
        // The checking pass ends here, after the shape tests. Resolving ids, loading assets and
        // logging therefore happen once, in the applying pass.
        if (!m_Apply) return;

        std::shared_ptr<Object> target;
        if (ref != nullptr) {
            if (!m_Resolve(id, target)) {
                Log::Error("Reference '" + PathOf(f) + "' of " + m_Context + " names no object of the document (id " +
                           std::to_string(id) + "); it is left empty.");
                r.Clear();
                return;
            }
        } else if (asset != nullptr) {
            const std::string path(asset->Text());
            Ref<Object> loaded = Hooks().load ? Hooks().load(path, r.ElementType()) : Ref<Object>();
            if (!loaded) {
                Log::Error("Asset '" + path + "' for reference '" + PathOf(f) + "' of " + m_Context +
                           " could not be loaded; it is left empty.");
                r.Clear();
                return;
            }
            target = loaded.Shared();
        }
        // Set refuses a target of the wrong type. The field is then cleared, so it does not keep
        // the value it had before the read.
        if (!r.Set(target)) {
            const TypeInfo* wanted = r.ElementType();
            Log::Error("Reference '" + PathOf(f) + "' of " + m_Context + " points to '" + target->Name() +
                       "', which is not of type '" + (wanted ? wanted->FullName() : std::string("?")) + "'" +
                       "; it is left empty.");
            r.Clear();
        }
    }

private:
    // Both members refer to the caller's objects, so a reader must not outlive them. ReadFields
    // keeps its two readers on the stack for this reason.
    const Resolve& m_Resolve;
    const std::string& m_Context;
};

// Checks, then applies, a record's fields from a JSON object. False (with the reason) when the check fails,
// in which case nothing was written.
bool ReadFields(const JsonValue& fields, RecordAccess& record, const RefFieldReader::Resolve& resolve,
                const std::string& context, std::string& error) {
    // The record is visited twice with the same JSON. The first reader has apply set to false and
    // touches nothing, so an error in the last field still leaves the earlier ones unwritten.
    try {
        RefFieldReader check(false, resolve, context);
        check.Members(fields, record);
    } catch (const ArgumentException& e) {
        error = e.Message();
        return false;
    }
    RefFieldReader apply(true, resolve, context);
    apply.Members(fields, record);
    return true;
}

// Looked up on the first call and then kept. A namespace-level constant could be set before the
// type's registration has run, as the order of initialisation between source files is not fixed.
const TypeInfo* ComponentType() {
    static const TypeInfo* t = TypeOf<Component>();
    return t;
}
const TypeInfo* TransformType() {
    static const TypeInfo* t = TypeOf<Transform>();
    return t;
}

}  // namespace

// ---- shape ----

struct Document::Data {
    struct Comp {
        int64_t id = 0;
        std::string type;
        bool enabled = true;
        // Points into `json` of the same Data, or is null when the entry has no fields. It stays
        // valid because Data is shared as const once parsed and the JSON is kept beside it.
        const JsonValue* fields = nullptr;
    };
    struct Obj {
        int64_t id = 0;
        std::string name = SceneObject::kDefaultName;
        int parent = -1;  // index into objects
        bool active = true;
        int32_t layer = 0;
        std::vector<Comp> comps;
    };
    // Must live as long as `objects`, whose components point into it.
    JsonDocument json;
    std::vector<Obj> objects;
};

namespace {

[[noreturn]] void Invalid(const std::string& why) { throw ArgumentException("The document is invalid: " + why + "."); }

// Absent and null mean the same: `read` is not called and the default stays. A `read` that answers
// false rejects the whole document.
template <class F>
void Optional(const JsonValue& entry, const char* key, const char* kind, F&& read) {
    const JsonValue* v = entry.Find(key);
    if (v == nullptr || v->IsNull()) return;
    if (!read(*v)) Invalid(std::string("member '") + key + "' must be " + kind);
}

}  // namespace

// Problems of shape are thrown from here, before any scene object exists. What depends on
// registered types, such as an unknown component type, is left to Build, which logs it and goes
// on.
Document Document::Parse(std::string_view json) {
    auto data = std::make_shared<Data>();
    data->json = JsonDocument::Parse(json);
    // Taken after the parsed JSON has reached its final place in `data`, because the field
    // pointers collected below refer into it.
    const JsonValue& root = data->json.Root();
    if (!root.IsObject()) Invalid("the top level is not an object");
    const JsonValue* objects = root.Find("objects");
    if (objects == nullptr || !objects->IsArray()) Invalid("it has no \"objects\" array");

    std::unordered_map<int64_t, int> objectIndex;
    std::unordered_set<int64_t> ids;
    std::vector<int64_t> parentIds;
    // Objects and components draw on one set of ids, so an object 3 and a component 3 clash. Zero
    // is refused because "parent": 0 means a root.
    auto takeId = [&](const JsonValue& entry, const char* what) {
        const JsonValue* v = entry.Find("id");
        int64_t id = 0;
        if (v == nullptr || !ReadId(*v, id) || id <= 0) Invalid(std::string("a ") + what + " has no positive integer \"id\"");
        if (!ids.insert(id).second) Invalid("the id " + std::to_string(id) + " is used twice");
        return id;
    };
    for (const JsonValue& entry : *objects) {
        if (!entry.IsObject()) Invalid("an entry of \"objects\" is not an object");
        Data::Obj obj;
        obj.id = takeId(entry, "scene object");
        // The comma expression assigns and then yields true, so the name changes only after the
        // type test has passed. An empty string is accepted too.
        Optional(entry, "name", "a string", [&](const JsonValue& v) { return v.IsString() && (obj.name = std::string(v.Text()), true); });
        Optional(entry, "active", "a boolean", [&](const JsonValue& v) { return v.IsBool() && (obj.active = v.Bool(), true); });
        // The range is tested on the 64-bit value before narrowing. Otherwise 4294967296 would
        // turn into layer 0 and be accepted.
        Optional(entry, "layer", "an integer from 0 to 31", [&](const JsonValue& v) {
            int64_t layer = 0;
            return ReadId(v, layer) && layer >= 0 && layer <= 31 && (obj.layer = static_cast<int32_t>(layer), true);
        });
        int64_t parent = 0;
        Optional(entry, "parent", "an integer", [&](const JsonValue& v) { return ReadId(v, parent); });
        // One entry per object, zero for roots, so parentIds[i] belongs to objects[i] in the loop
        // that follows.
        parentIds.push_back(parent);
        if (const JsonValue* comps = entry.Find("components"); comps != nullptr && !comps->IsNull()) {
            if (!comps->IsArray()) Invalid("member 'components' must be an array");
            for (const JsonValue& ce : *comps) {
                if (!ce.IsObject()) Invalid("an entry of \"components\" is not an object");
                Data::Comp comp;
                comp.id = takeId(ce, "component");
                const JsonValue* type = ce.Find("type");
                if (type == nullptr || !type->IsString() || type->Text().empty())
                    Invalid("component " + std::to_string(comp.id) + " has no \"type\"");
                comp.type = std::string(type->Text());
                Optional(ce, "enabled", "a boolean", [&](const JsonValue& v) { return v.IsBool() && (comp.enabled = v.Bool(), true); });
                Optional(ce, "fields", "an object", [&](const JsonValue& v) { return v.IsObject() && (comp.fields = &v, true); });
                obj.comps.push_back(std::move(comp));
            }
        }
        // The size before the push is the index the object is about to get: 0 for the first, 1 for
        // the second.
        objectIndex.emplace(obj.id, static_cast<int>(data->objects.size()));
        data->objects.push_back(std::move(obj));
    }
    // Parents are looked up once all objects are known, so a child may be listed before its
    // parent. A negative id or the id of a component is not in objectIndex and is rejected.
    for (std::size_t i = 0; i < data->objects.size(); ++i) {
        if (parentIds[i] == 0) continue;
        auto it = objectIndex.find(parentIds[i]);
        if (it == objectIndex.end())
            Invalid("the parent " + std::to_string(parentIds[i]) + " of object " + std::to_string(data->objects[i].id) +
                    " is not a scene object of the document");
        data->objects[i].parent = it->second;
    }
    // Parents must form a forest.
    for (std::size_t i = 0; i < data->objects.size(); ++i) {
        // Without a cycle, a chain among n objects has at most n - 1 steps. If two objects name
        // each other, the third step exceeds 2 and the document is refused. Without the limit this
        // walk would not end.
        std::size_t steps = 0;
        for (int p = data->objects[i].parent; p >= 0; p = data->objects[static_cast<std::size_t>(p)].parent)
            if (++steps > data->objects.size()) Invalid("the parents of object " + std::to_string(data->objects[i].id) + " form a cycle");
    }
    Document doc;
    doc.m_Data = std::move(data);
    return doc;
}

// A default-made Document has no data and counts as zero objects.
std::size_t Document::ObjectCount() const noexcept { return m_Data ? m_Data->objects.size() : 0; }

// Replaces both hooks at once; a default-made value switches asset loading and path lookup off.
void Document::SetAssetHooks(DocumentAssetHooks hooks) { Hooks() = std::move(hooks); }
const DocumentAssetHooks& Document::AssetHooks() { return Hooks(); }

// ---- building ----

std::vector<Ref<SceneObject>> Document::Build() const {
    std::vector<Ref<SceneObject>> roots;
    if (!m_Data) return roots;
    const auto& objects = m_Data->objects;
    // made[i] is the object for objects[i]. Parent indices and Pending::object rely on the two
    // lists staying in step.
    std::vector<Ref<SceneObject>> made;
    made.reserve(objects.size());
    std::unordered_map<int64_t, std::shared_ptr<Object>> byId;
    // Only a size hint; the map grows if there are more components than this allows for.
    byId.reserve(objects.size() * 4);
    for (const Data::Obj& o : objects) {
        Ref<SceneObject> so = SceneObject::CreateDetached(o.name);
        if (!o.active) so->SetActive(false);
        if (o.layer != 0) so->SetLayer(o.layer);
        byId.emplace(o.id, so.Shared());
        made.push_back(std::move(so));
    }
    // A separate pass, as a parent can come later in the list than its child. Going in document
    // order gives siblings that order as well.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].parent >= 0) made[i]->SetParent(made[static_cast<std::size_t>(objects[i].parent)], false);

    // A component that exists but still waits for its fields. `entry` points into m_Data, which
    // does not change during the build.
    struct Pending {
        const Data::Comp* entry;
        const TypeInfo* type;
        std::shared_ptr<Component> component;
        std::size_t object;
    };
    std::vector<Pending> pending;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SceneObject& so = *made[i];
        for (const Data::Comp& c : objects[i].comps) {
            const std::string where = "on scene object '" + objects[i].name + "'";
            // A component skipped here or below is not entered in byId. References to its id are
            // then logged by the reader and left empty.
            const TypeInfo* type = TypeRegistry::Instance().GetType(c.type);
            if (type == nullptr) {
                Log::Error("Unknown component type '" + c.type + "' " + where + "; the component is skipped.");
                continue;
            }
            if (!type->IsSubclassOf(ComponentType())) {
                Log::Error("Type '" + c.type + "' " + where + " is not a component; it is skipped.");
                continue;
            }
            std::shared_ptr<Component> component;
            // The scene object already has a transform, so this entry fills that one instead of
            // adding another. The test is for the exact type; a derived transform takes the other
            // branch.
            if (type == TransformType()) {
                component = std::static_pointer_cast<Component>(so.GetTransform().Shared());
            } else {
                component = type->CreateAs<Component>();
                if (!component) {
                    Log::Error("Component type '" + c.type + "' " + where + " cannot be created; it is skipped.");
                    continue;
                }
                // AddComponent may refuse the component by throwing. Catching it here costs the
                // document this one component and lets the rest load.
                try {
                    so.AddComponent(component);
                } catch (const Exception& e) {
                    Log::Error("Component type '" + c.type + "' " + where + " cannot be added: " + e.Message());
                    continue;
                }
            }
            if (!c.enabled) component->SetEnabled(false);
            // byId takes a copy of the pointer before the next line moves it into `pending`;
            // swapped, the map would hold null.
            byId[c.id] = component;
            pending.push_back({&c, type, std::move(component), i});
        }
    }

    const RefFieldReader::Resolve resolve = [&byId](int64_t id, std::shared_ptr<Object>& out) {
        auto it = byId.find(id);
        if (it == byId.end()) return false;
        out = it->second;
        return true;
    };
    // Fields wait until every component is made, so two components can refer to each other
    // whichever comes first.
    for (const Pending& p : pending) {
        if (p.entry->fields == nullptr || !p.type->IsSerializable()) continue;
        void* object = AsType(*p.component, p.type);
        if (object == nullptr) continue;
        const std::string context = "component '" + p.entry->type + "' on scene object '" + objects[p.object].name + "'";
        TypedRecordAccess record(object, *p.type);
        std::string error;
        // ReadFields checks before it writes, so one bad value leaves all fields of this component
        // at their defaults while the other components still get theirs.
        if (!ReadFields(*p.entry->fields, record, resolve, context, error))
            Log::Error("The fields of " + context + " cannot be read and keep their defaults: " + error);
    }
    // Children are reached through their parents, so only objects without one are returned, in
    // document order.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].parent < 0) roots.push_back(made[i]);
    return roots;
}

std::vector<Ref<SceneObject>> Document::LoadInto(Scene scene) const {
    // Tested before Build, so that an invalid scene leaves no objects behind.
    if (!scene.IsValid()) throw ArgumentException("The scene is not valid. (Parameter 'scene')");
    std::vector<Ref<SceneObject>> roots = Build();
    for (const auto& root : roots) SceneRegistry::MoveToScene(root, scene);
    return roots;
}

std::vector<Ref<SceneObject>> Document::Instantiate(const Ref<SceneObject>& parent) const {
    // An empty reference means that no parent was asked for. One that is not empty but tests false
    // names a destroyed object, and is refused rather than quietly treated as no parent.
    if (!parent.IsEmpty() && !parent) throw ArgumentException("The parent to instantiate under has been destroyed.");
    std::vector<Ref<SceneObject>> roots = Build();
    if (parent) {
        for (const auto& root : roots) root->SetParent(parent, false);
    } else {
        const Scene scene = SceneRegistry::ActiveOrDefault();
        for (const auto& root : roots) SceneRegistry::MoveToScene(root, scene);
    }
    return roots;
}

std::vector<Ref<SceneObject>> Document::CreateDetached() const { return Build(); }

// ---- writing ----

namespace {

void WriteDocument(JsonWriter& out, const std::vector<Ref<SceneObject>>& roots) {
    // Ids: objects and components in depth-first order.
    std::vector<const SceneObject*> order;
    // Filled completely before any output, so that a reference to an object further down already
    // has its number.
    std::unordered_map<const Object*, int64_t> ids;
    int64_t next = 1;
    for (const auto& root : roots) {
        if (!root) continue;
        root->ForEachInHierarchy([&](const SceneObject& o) {
            // An object takes its number before its components. A root with two components gets 1,
            // 2 and 3, and its first child gets 4. Destroyed components get none, and the writing
            // loop skips them in the same way.
            order.push_back(&o);
            ids.emplace(&o, next++);
            for (const auto& c : o.Components())
                if (!c->IsDestroyed()) ids.emplace(c.get(), next++);
            return true;
        });
    }
    // False for anything outside the written hierarchies, which sends RefFieldWriter on to the
    // asset path or to null.
    const RefFieldWriter::IdOf idOf = [&ids](const Object* o, int64_t& id) {
        auto it = ids.find(o);
        if (it == ids.end()) return false;
        id = it->second;
        return true;
    };

    out.BeginObject();
    out.Key("objects");
    out.BeginArray();
    for (const SceneObject* o : order) {
        out.BeginObject();
        out.Key("id");
        out.Int(ids.at(o));
        out.Key("name");
        out.String(o->Name());
        const SceneObject* parent = o->ParentPtr();
        auto p = parent ? ids.find(parent) : ids.end();
        out.Key("parent");
        // A parent that is not being written counts as none, so a subtree saved on its own reads
        // back as a root.
        out.Int(p != ids.end() ? p->second : 0);
        out.Key("active");
        out.Bool(o->ActiveSelf());
        out.Key("layer");
        out.Int(o->Layer());
        out.Key("components");
        out.BeginArray();
        for (const auto& c : o->Components()) {
            if (c->IsDestroyed()) continue;
            const Component& component = *c;
            const TypeInfo* type = TypeOfIndex(typeid(component));
            // The component's number was already given out, so ids can have gaps. Parse accepts
            // that, as it asks only for positive and unique ids.
            if (type == nullptr) {
                Log::Warning("Component '" + c->TypeName() + "' on scene object '" + o->Name() +
                             "' has no registered type and is not written.");
                continue;
            }
            out.BeginObject();
            out.Key("id");
            out.Int(ids.at(c.get()));
            out.Key("type");
            out.String(type->FullName());
            out.Key("enabled");
            out.Bool(c->Enabled());
            out.Key("fields");
            out.BeginObject();
            // The "fields" object is written even when the type has nothing to store; it is then
            // empty and reading it changes nothing.
            if (void* object = AsType(*c, type); object != nullptr && type->IsSerializable()) {
                RefFieldWriter writer(out, idOf, true,
                                      "component '" + type->FullName() + "' on scene object '" + o->Name() + "'");
                TypedRecordAccess record(object, *type);
                writer.Members(record);
            }
            out.EndObject();
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
}

}  // namespace

std::string DocumentWriter::Write(const std::vector<Ref<SceneObject>>& roots, bool pretty) {
    JsonWriter out(pretty);
    WriteDocument(out, roots);
    return out.Take();
}

std::string DocumentWriter::Write(Scene scene, bool pretty) {
    // Without this check, an invalid scene would reach GetRootSceneObjects.
    if (!scene.IsValid()) throw ArgumentException("The scene is not valid. (Parameter 'scene')");
    return Write(scene.GetRootSceneObjects(), pretty);
}

// ---- cloning through fields ----

namespace {

// Copies the stored fields of `from` into `to` (both of `type`); references into the cloned hierarchy are
// pointed at the clones.
void CopyFields(const TypeInfo* type, const Object& from, Object& to, const CloneContext& context) {
    if (!type->IsSerializable()) return;
    // The const is cast away because AsType takes a plain reference; `source` is handed to the
    // writer and to nothing that assigns fields.
    void* source = AsType(const_cast<Object&>(from), type);
    void* target = AsType(to, type);
    if (source == nullptr || target == nullptr) return;
    // Each live reference met while writing is appended and its position, counted from 1, becomes
    // its id: the first is table[0] with id 1. An object referenced twice simply gets two ids.
    std::vector<const Object*> table;
    const RefFieldWriter::IdOf idOf = [&table](const Object* o, int64_t& id) {
        table.push_back(o);
        id = static_cast<int64_t>(table.size());
        return true;
    };
    const std::string context_ = "component '" + type->FullName() + "'";
    JsonWriter out;
    {
        RefFieldWriter writer(out, idOf, false, context_);
        TypedRecordAccess record(source, *type);
        out.BeginObject();
        writer.Members(record);
        out.EndObject();
    }
    // `out` is not written to again and outlives `parsed`, so the text being parsed stays in place
    // while the fields are read.
    const JsonDocument parsed = JsonDocument::ParseView(out.Text());
    const JsonValue& fields = parsed.Root();
    const RefFieldReader::Resolve resolve = [&](int64_t id, std::shared_ptr<Object>& result) {
        if (id < 1 || static_cast<std::size_t>(id) > table.size()) return false;
        const Object* original = table[static_cast<std::size_t>(id - 1)];
        // CloneOf answers empty for an object outside the cloned hierarchy. The copy then refers
        // to the same object as the original does; otherwise it refers to the matching clone.
        Ref<Object> clone = context.CloneOf(original);
        result = clone.IsEmpty() ? RefDetail::SharedFrom(original) : clone.Shared();
        return true;
    };
    TypedRecordAccess record(target, *type);
    std::string error;
    if (!ReadFields(fields, record, resolve, context_, error))
        Log::Error("The fields of " + context_ + " cannot be copied: " + error);
}

// Empties every reference field, in nested records and lists too, so that destroyed objects let go of each
// other.
class ReferenceReleaser final : public FieldVisitor {
public:
    // Answering false keeps visit functions such as VisitTransform from writing their local copies
    // back through the setters, so plain values stay untouched.
    bool IsReading() const override { return false; }
    void Scalar(const FieldName&, ScalarKind, void*) override {}
    void Enum(const FieldName&, EnumAccess&) override {}
    // Goes down into the nested record with this same visitor, so references at any depth reach
    // Reference below.
    void Record(const FieldName&, RecordAccess& r) override { r.VisitFieldsDry(*this); }
    void List(const FieldName&, ListAccess& l) override {
        for (std::size_t i = 0, n = l.Size(); i < n; ++i) l.VisitElement(i, *this);
    }
    void Reference(const FieldName&, ReferenceAccess& r) override { r.Clear(); }
};

void ReleaseFields(const TypeInfo* type, Object& destroyed) {
    if (!type->IsSerializable()) return;
    // When the object's run-time type is not registered, the address is null and its references
    // are left alone.
    if (void* object = AsType(destroyed, type)) {
        ReferenceReleaser releaser;
        type->FieldVisit()(object, releaser);
    }
}

// Components of registered types that nobody registered a cloner for are cloned by factory and fields, and
// released through their fields.
[[maybe_unused]] const bool g_FieldCloner = [] {
    // Only the function is stored at start-up. It looks types up when a clone is asked for, so it
    // does not matter whether they are registered before or after this line runs.
    CloneRegistry::SetFallback([](std::type_index cpp, ObjectCloner& cloner) {
        const TypeInfo* type = TypeOfIndex(cpp);
        // False means this fallback has no cloner to offer. The factory is required because
        // `create` depends on it.
        if (type == nullptr || !type->HasFactory() || !type->IsSubclassOf(ComponentType())) return false;
        // The source object is ignored here: the factory makes a fresh instance, and `copy` fills
        // in the fields as a separate step, when the context can map originals to clones.
        cloner.create = [type](const Object&) { return type->CreateAs<Object>(); };
        cloner.copy = [type](const Object& from, Object& to, const CloneContext& context) {
            CopyFields(type, from, to, context);
        };
        cloner.release = [type](Object& destroyed) { ReleaseFields(type, destroyed); };
        return true;
    });
    // The value carries no meaning; initialising the constant is what makes the registration run
    // at program start.
    return true;
}();

}  // namespace

}  // namespace Engine
