/*
 * Keeps the process-wide list of enabled raycasters and finds the graphics of one canvas under a
 * screen point. Raycast first makes sure that its cached world rectangles match the canvas's
 * graphics and the current rect transform epoch, then filters them from cheap tests to costly
 * ones. The survivors are sorted by their place in the hierarchy and appended to the caller's
 * list, topmost first. Results already in that list stay, so several raycasters can fill it in
 * turn.
 */
#include "engine/ui/events/GraphicRaycaster.h"

#include <algorithm>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/CanvasGroup.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Graphic.h"

namespace Engine {
namespace {

// Allocated once and not freed at exit, so a component disabled during static destruction still
// finds a live list.
std::vector<BaseRaycaster*>& Raycasters() {
    static auto* list = new std::vector<BaseRaycaster*>();
    return *list;
}
void ResetRaycasters() { Raycasters().clear(); }
ENGINE_PROCESS_RESET_HOOK(&ResetRaycasters);

// Sibling indices from below `root` down to `o`: later in this order draws on top.
std::vector<int> HierarchyPath(const SceneObject* o, const SceneObject* root) {
    // The root itself gives an empty path. The second child of the root's first child gives {0,
    // 1}: the walk collects 1, then 0, and the reversal puts the outermost index first.
    std::vector<int> path;
    for (; o != nullptr && o != root; o = o->ParentPtr()) path.push_back(o->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::All() noexcept { return Raycasters(); }

void BaseRaycaster::OnEnable() {
    auto& list = Raycasters();
    // The search keeps a raycaster from being listed twice, which would report its hits twice. One
    // that is disabled and enabled again moves to the end.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void BaseRaycaster::OnDisable() {
    auto& list = Raycasters();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int32_t GraphicRaycaster::SortOrderPriority() const {
    auto canvas = GetComponent<Canvas>();
    return canvas ? canvas->EffectiveSortingOrder() : 0;
}

int32_t GraphicRaycaster::RenderOrderPriority() const { return SortOrderPriority(); }

void GraphicRaycaster::RefreshCache(const std::vector<Graphic*>& graphics) {
    m_Cache.clear();
    m_Cache.reserve(graphics.size());
    for (Graphic* g : graphics) {
        const RectTransform* rt = g->rectTransform();
        Cached c{g, Rect(), false};
        // A graphic without a rect transform keeps its slot, because Raycast compares cache and
        // graphics index by index.
        if (rt != nullptr) {
            const auto corners = rt->GetWorldCorners();
            float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
            for (const Vector3& p : corners) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            c.bounds = Rect::MinMaxRect(x0, y0, x1, y1);
            // Facing the screen: up x right points at the viewer (towards -z).
            const Vector3 normal = Vector3::Cross(corners[1] - corners[0], corners[3] - corners[0]);
            // For an unrotated rectangle, up (0, 1, 0) x right (1, 0, 0) has z = -1; mirrored in x
            // it has z = 1 and counts as reversed. A rectangle of zero area gives 0 and still
            // counts as facing.
            c.facing = normal.z <= 0.0f;
        }
        m_Cache.push_back(c);
    }
    m_CacheEpoch = RectTransform::ChangeEpoch();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    auto canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    const std::vector<Graphic*>& graphics = GraphicRegistry::GetGraphicsForCanvas(canvas.Get());
    bool fresh = m_CacheEpoch == RectTransform::ChangeEpoch() && m_Cache.size() == graphics.size();
    // Compares addresses only, so a cached pointer to a graphic that has left the list is dropped
    // by the refresh before it is dereferenced.
    for (size_t i = 0; fresh && i < graphics.size(); ++i) fresh = m_Cache[i].graphic == graphics[i];
    if (!fresh) RefreshCache(graphics);

    const Vector2 point = eventData.position;
    std::vector<Graphic*> hits;
    for (const Cached& c : m_Cache) {
        Graphic* g = c.graphic;
        if (!g->raycastTarget() || g->IsDestroyed() || !g->IsActive()) continue;
        // Min inclusive, max exclusive, as the exact test below.
        if (point.x < c.bounds.XMin() || point.y < c.bounds.YMin() || point.x > c.bounds.XMax() || point.y > c.bounds.YMax())
            continue;
        if (m_IgnoreReversedGraphics && !c.facing) continue;
        if (auto renderer = g->GetComponent<CanvasRenderer>(); renderer && renderer->Cull()) continue;
        // The exact test and the climb through the canvas groups come last, so that they run just
        // for graphics that passed the checks above.
        if (!g->Raycast(point)) continue;
        if (!CanvasGroup::AllowsRaycasts(g->SceneObjectPtr())) continue;
        hits.push_back(g);
    }
    if (hits.empty()) return;

    const SceneObject* root = canvas->SceneObjectPtr();
    std::vector<std::pair<std::vector<int>, Graphic*>> ordered;
    ordered.reserve(hits.size());
    for (Graphic* g : hits) ordered.emplace_back(HierarchyPath(g->SceneObjectPtr(), root), g);
    // Paths compare like words: {1, 0} comes before {1}, and {1} before {0, 3}, so a child is
    // above its parent and a later sibling above an earlier one's whole subtree. These three hits
    // get depths 2, 1 and 0. Graphics with equal paths keep their order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const int32_t order = canvas->EffectiveSortingOrder();
    const int32_t count = static_cast<int32_t>(ordered.size());
    for (int32_t i = 0; i < count; ++i) {
        Graphic* g = ordered[static_cast<size_t>(i)].second;
        RaycastResult r;
        r.gameObject = g->GetSceneObject();
        r.module = this;
        r.distance = 0;
        // Counts on from the results that were in the list before this raycaster ran.
        r.index = static_cast<float>(results.size());
        r.depth = count - 1 - i;
        r.sortingOrder = order;
        r.screenPosition = point;
        r.worldPosition = Vector3(point.x, point.y, g->GetTransform()->Position().z);
        r.worldNormal = Vector3::back;
        r.displayIndex = 0;
        results.push_back(std::move(r));
    }
}

// The cache is left out, since Raycast can rebuild it.
void GraphicRaycaster::VisitFields(FieldVisitor& v) { v.Field("m_IgnoreReversedGraphics", m_IgnoreReversedGraphics); }

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::BaseRaycaster, "Engine.EventSystems.BaseRaycaster", "Engine.UI").Base<Engine::UIBehaviour>();
ENGINE_REGISTER_TYPE(Engine::GraphicRaycaster, "Engine.UI.GraphicRaycaster", "Engine.UI").Base<Engine::BaseRaycaster>();
