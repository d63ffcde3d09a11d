#pragma once
// TextSpacing: moves a text's characters apart horizontally.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/graphics/BaseMeshEffect.h"

namespace Engine {
class FieldVisitor;
}

namespace Travok::UI::KrGUI {

class TextSpacing : public Engine::BaseMeshEffect {
public:
    enum class HorizontalAligmentType : int32_t { Left = 0, Center = 1, Right = 2 };
    // A run of character quads in the vertex stream: six stream vertices per character.
    struct Line {
        int32_t StartVertexIndex = 0;
        int32_t EndVertexIndex = 0;
        int32_t VertexCount = 0;
        Line(int32_t start, int32_t length)
            : StartVertexIndex(start), EndVertexIndex(start + length * 6 - 1), VertexCount(length * 6) {}
    };

    TextSpacing() = default;
    TextSpacing(const TextSpacing& other) : Engine::BaseMeshEffect(other), m_spacing(other.m_spacing) {}

    float Spacing() const noexcept { return m_spacing; }
    // The new spacing shows at the next rebuild of the text.
    void SetSpacing(float spacing) noexcept { m_spacing = spacing; }

    void ModifyMesh(Engine::VertexHelper& vh) override;
    using Engine::BaseMeshEffect::ModifyMesh;

    void VisitFields(Engine::FieldVisitor& v);

private:
    float m_spacing = 0;
    // Scratch of the last pass, kept so that a rebuild allocates nothing once warmed up.
    std::vector<Engine::UIVertex> m_Stream;
    std::u16string m_Text;
    std::vector<int32_t> m_Pieces;
};

}  // namespace Travok::UI::KrGUI
