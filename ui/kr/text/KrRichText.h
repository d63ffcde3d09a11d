#pragma once
// KrRichText: a KrText whose source may hold clickable links ("<href=PARAM>text</href>") and inline objects
// ("<p=PATH w=W h=H s=S/>") on top of the engine's own rich-text tags.
//
// Sections: records (HrefTagInfo, TemplateTagInfo), the control (source, parse, mesh, objects, click).
//
// The source is outside input (chat, mail, server texts): parsing never fails, never reads outside the source
// and stays linear in its length (closer searches are precomputed, inline-object key walks remembered).
// Vertex indices count four per UTF-16 unit of the display text; when the generator draws nothing for tags and
// spaces, the override twins hold the generator's own indices.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/MathTypes.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/events/EventInterfaces.h"
#include "ui/events/SerialEvent2.h"
#include "ui/kr/text/KrText.h"

namespace Travok::UI::KrGUI {

// One segment of a link: one stretch of its text (or one inline object) between other markup.
struct HrefTagInfo {
    int32_t startIndex = 0;
    int32_t overrideStartIndex = 0;
    int32_t endIndex = 0;
    int32_t overrideEndIndex = 0;
    std::string param;
    std::vector<Engine::Rect> boxes;  // one per line, in the text's local space
};

class KrRichText : public KrText, public Engine::IPointerClickHandler {
public:
    enum class LineAlignment : int32_t { Down = 0, Mid = 1, Up = 2 };
    class RichTextHrefEvent : public KrEvents::SerialEvent2<std::string> {};
    // One inline object.
    struct TemplateTagInfo {
        int32_t startIndex = 0;
        int32_t overrideStartIndex = 0;
        std::string path;
        float width = 0, height = 0, scale = 1;
        Engine::Vector3 pos{};  // the quad's centre
        bool used = false;      // its quad produced vertices
        float showHeight() const noexcept { return height * scale; }
    };
    // (path, result): every handler may set the result; the last one set counts.
    using GetTemplate = Engine::Event<const std::string&, Engine::Ref<Engine::SceneObject>&>;
    using ReleaseTemplate = Engine::Event<const Engine::Ref<Engine::SceneObject>&>;

    KrRichText() = default;
    KrRichText(const KrRichText& other);
    ~KrRichText() override;

    const std::string& richText() const noexcept { return m_RichText; }
    void SetrichText(std::string_view value);
    RichTextHrefEvent& onClick() noexcept { return m_OnClick; }
    LineAlignment lineAlignment() const noexcept { return m_LineAlignment; }
    void SetlineAlignment(LineAlignment a);
    static GetTemplate& OnGetTemplate();
    static ReleaseTemplate& OnReleaseTemplate();

    void Set(float value) override;
    // Recreates the inline objects now when the mesh changed (as the per-frame step does).
    void DrawTag();
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void OnClickHrefRect(const std::string& param);

    // ---- parsing ----
    std::string Parse(std::string_view source);
    static bool AllHrefTagVaild(std::u16string_view text);
    static bool IsTagName(std::u16string_view text, std::u16string_view tag, std::size_t index, std::size_t& end);
    // The number grammar of inline-object keys: sign, digits, point, exponent (invariant culture).
    static bool ParseNumber(std::u16string_view text, float& value);

    // ---- results ----
    const std::vector<HrefTagInfo>& hrefTagInfos() const noexcept { return m_HrefTagInfos; }
    const std::vector<TemplateTagInfo>& templateTagInfos() const noexcept { return m_TemplateTagInfos; }
    const std::vector<Engine::Ref<Engine::SceneObject>>& showTemplates() const noexcept { return m_ShowTemplates; }
    const std::vector<int32_t>& lineStartIndex() const noexcept { return m_LineStartIndex; }

    static void Reset();
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void OnEnable() override;
    void Update() override;
    void OnPopulateMesh(Engine::VertexHelper& vh) override;
    using KrText::OnPopulateMesh;

private:
    bool HideRichVertex() const;
    int32_t GetOverrideIndex(int32_t from, int32_t to, int32_t carried) const;
    int32_t GetLine(int32_t vertexIndex) const;
    void SetLineStartIndex(bool hidden);
    void DealTagOverrideIndex();
    void SetTemplateTagValid(int32_t vertexCount, bool hidden);
    void AdjustVertexHeight(std::vector<Engine::UIVertex>& verts, bool hidden);
    void DealVertex(std::vector<Engine::UIVertex>& verts, float top, float bottom, std::vector<int32_t>& objects,
                    int32_t from, int32_t to);
    int32_t ObjectAt(int32_t vertexIndex, bool hidden) const;
    void DealTemplateTagInfo(Engine::VertexHelper& vh, bool hidden);
    void DealHrefTagInfo(const Engine::VertexHelper& vh, bool hidden);
    void CreateTag();
    // Inline-object key walk of [start, close): false for an invalid tag.
    bool GetTemplateParams(std::u16string_view text, std::size_t start, std::size_t close, std::string& path,
                           float& width, float& height, float& scale);
    bool KeyChainValid(std::u16string_view text, std::size_t start, std::size_t close);
    int8_t KeyStep(std::u16string_view text, std::size_t p, std::size_t close, std::size_t& next) const;

    std::string m_RichText;
    std::u16string m_Display16;
    std::vector<int32_t> m_LineStartIndex;
    RichTextHrefEvent m_OnClick;
    bool m_Dirty = false;
    LineAlignment m_LineAlignment = LineAlignment::Down;
    std::vector<std::string> m_HrefParamStack;
    std::vector<HrefTagInfo> m_HrefTagInfos;
    std::vector<TemplateTagInfo> m_TemplateTagInfos;
    std::vector<Engine::Ref<Engine::SceneObject>> m_ShowTemplates;
    // Parse scratch: next '>', next "/>", next ' ' at or after each position; remembered key-walk results.
    std::vector<uint32_t> m_NextGt, m_NextClose, m_NextSpace;
    std::vector<int8_t> m_KeyState;
    std::vector<Engine::UIVertex> m_Verts;
};

}  // namespace Travok::UI::KrGUI
