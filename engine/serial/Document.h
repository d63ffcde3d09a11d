#pragma once
// Scene and template documents: scene objects and their components as JSON.
//
//   {"objects": [
//     {"id": 1, "name": "Root", "parent": 0, "active": true, "layer": 0, "components": [
//       {"id": 2, "type": "Engine.Transform", "enabled": true, "fields": {"m_LocalPosition": {"x": 1, ...}}},
//       {"id": 3, "type": "Travok.Foo", "enabled": true,
//        "fields": {"m_Target": {"ref": 5}, "m_Icon": {"asset": "Assets/Icons/a.png"}, "m_Count": 2}}]},
//     {"id": 4, "name": "Child", "parent": 1, "components": [...]}]}
//
// Ids are positive integers, unique in the document, shared by objects and components; "parent" names an
// object of the document (0 or absent: a root); children keep document order. Optional members default to
// name "New Game Object", active true, layer 0, enabled true, no fields. A component is found by its
// registered type name (full or assembly-qualified); "Engine.Transform" fills the object's own transform and
// a derived transform replaces it. Fields are read by the component's field visitor (former names too);
// references are {"ref": id} for an object or component of the document, {"asset": path} for an asset
// (resolved by the installed asset hooks), or null.
//
// Loading tolerates what a scene file may carry: an unknown component type, a type that is not a component,
// a bad field value or a dangling reference is logged as an error naming it, and the rest loads. Text that is
// not JSON or not of this shape raises ArgumentException and creates nothing.
//
// Objects are built outside every scene with their fields set, then placed: creation callbacks (Awake,
// OnEnable) run once they are in a live scene, in hierarchy order, as a scene load runs them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeInfo.h"

namespace Engine {

// How documents reach assets: by path when loading, and an asset's path when writing.
struct DocumentAssetHooks {
    std::function<Ref<Object>(const std::string& path, const TypeInfo* expected)> load;
    std::function<std::string(const Object& asset)> pathOf;
};

class Document {
public:
    Document() = default;
    static Document Parse(std::string_view json);

    bool IsEmpty() const noexcept { return m_Data == nullptr; }
    std::size_t ObjectCount() const noexcept;

    // A scene's content: the document's roots become roots of `scene`, in order (a scene being made stays
    // asleep until it is activated; a loaded one wakes them at once).
    std::vector<Ref<SceneObject>> LoadInto(Scene scene) const;
    // A template: a fresh copy of the document under `parent` (as the last children), or as roots of the
    // active scene without one. Every call makes new objects, with references inside the copy pointing into
    // the copy. Callbacks run before this returns when the parent is live.
    std::vector<Ref<SceneObject>> Instantiate(const Ref<SceneObject>& parent = {}) const;
    // A copy outside every scene (its components asleep), as a template asset holds it.
    std::vector<Ref<SceneObject>> CreateDetached() const;

    // Makes the document the content of the scene `name` (a source of the scene manager, so the scene loads by
    // name like any other) and adds the scene to the build list; answers its build index.
    static int RegisterScene(const std::string& name, Document document);

    static void SetAssetHooks(DocumentAssetHooks hooks);
    static const DocumentAssetHooks& AssetHooks();

    struct Data;

private:
    std::vector<Ref<SceneObject>> Build() const;
    std::shared_ptr<const Data> m_Data;
};

class DocumentWriter {
public:
    // The document of these objects and everything below them (ids in depth-first order from 1). References
    // to objects outside are written as assets when the asset hooks know their path, else as null (logged).
    static std::string Write(const std::vector<Ref<SceneObject>>& roots, bool pretty = true);
    static std::string Write(Scene scene, bool pretty = true);
};

}  // namespace Engine
