/*
 * Adds two mirror switches and a cull switch to the raw image, and overrides geometry and mesh
 * building to honour them.
 */
#pragma once
// KrRawImage: the texture image with mirroring; draws nothing without a texture unless told otherwise.
#include "engine/ui/graphics/RawImage.h"

namespace Travok::UI::KrGUI {

class KrRawImage : public Engine::RawImage {
public:
    KrRawImage() = default;
    KrRawImage(const KrRawImage&) = default;

    bool flipVertical() const noexcept { return m_flipVertical; }
    // Stores the flag and nothing more; the mirroring shows at the next UpdateGeometry.
    void SetflipVertical(bool on) noexcept { m_flipVertical = on; }
    bool flipHorizontal() const noexcept { return m_flipHorizontal; }
    void SetflipHorizontal(bool on) noexcept { m_flipHorizontal = on; }
    bool cullNoneSprite() const noexcept { return m_CullNoneSprite; }
    void SetcullNoneSprite(bool on) noexcept { m_CullNoneSprite = on; }

    void UpdateGeometry() override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    // An override hides base overloads of the same name, so the using-declaration brings them back
    // into scope.
    void OnPopulateMesh(Engine::VertexHelper& vh) override;
    using Engine::RawImage::OnPopulateMesh;

private:
    bool m_flipVertical = false;
    bool m_flipHorizontal = false;
    // On by default, so an image without a texture gets an empty mesh until this is turned off.
    bool m_CullNoneSprite = true;
};

}  // namespace Travok::UI::KrGUI
