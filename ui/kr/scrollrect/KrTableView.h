#pragma once
// KrTableView: a single-line recycling list whose cells come from several templates chosen by reuse identifier
// and may differ in size; a vertical or horizontal layout group on the content places them.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/text/TextGenerator.h"
#include "ui/kr/scrollrect/KrScrollRect.h"

namespace Travok::UI::KrGUI {

class KrTableView : public KrScrollRect {
public:
    // The extent of a cell on the scroll axis.
    using GetSizeForCellDelegate = std::function<float(KrScrollRect& scrollRect, KrTableViewCell& cell)>;
    // The reuse identifier of an item.
    using GetCellReuseIdentifierDelegate = std::function<std::string(int32_t index)>;

    KrTableView() = default;
    KrTableView(const KrTableView& other);

    GetSizeForCellDelegate getCellSizeDelegate;
    GetCellReuseIdentifierDelegate getCellReuseIdentifierDelegate;
    std::vector<Engine::Ref<KrTableViewCell>> m_TableViewCells;
    bool m_ContentLayoutSetEnable = false;

    Engine::TextAnchor ChildAlignment() const noexcept { return m_childAlignment; }
    void SetChildAlignment(Engine::TextAnchor a) noexcept { m_childAlignment = a; }
    float CellSpacing() const noexcept { return m_CellSpacing; }
    void SetCellSpacing(float s) noexcept { m_CellSpacing = s; }
    int32_t GetItemTypeStart() const noexcept { return itemTypeStart; }
    int32_t GetItemTypeEnd() const noexcept { return itemTypeEnd; }
    const std::string& defaultReuseIdentifier() const noexcept { return m_DefaultReuseIdentifier; }
    const std::map<std::string, Engine::Ref<KrTableViewCell>, std::less<>>& templates() const noexcept {
        return m_TableViewCellMap;
    }

    // Authoring: adopts the mask, the size fitter and the scroll bar found among the children.
    void ResetTableView();
    void InitInEditor();

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void Awake() override;
    float GetSize(KrTableViewCell& item) override;
    float contentSpacing() const override { return m_CellSpacing; }
    void CheckLayout() override;
    Engine::Ref<KrTableViewCell> InstantiateNextItem(int32_t itemIdx) override;

private:
    void BuildTemplateMap();

    Engine::TextAnchor m_childAlignment = Engine::TextAnchor::MiddleLeft;
    float m_CellSpacing = 0;
    std::map<std::string, Engine::Ref<KrTableViewCell>, std::less<>> m_TableViewCellMap;
    bool m_MapBuilt = false;
    std::string m_DefaultReuseIdentifier;
};

}  // namespace Travok::UI::KrGUI
