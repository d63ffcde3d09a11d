/*
 * Constructs and copies materials and swaps their shader, refusing a null one.
 */
#include "engine/render/device/Material.h"

#include "engine/base/Exceptions.h"

namespace Engine {

// The name is read before the body can throw, so the initialiser must cope with a null shader
// itself.
Material::Material(const Ref<Shader>& shader) : Object(shader ? shader->Name() : std::string()), m_Shader(shader) {
    if (!shader) throw ArgumentNullException("shader");
}

Material::Material(const Material& other)
    : Object(other),
      m_Shader(other.m_Shader),
      m_Values(other.m_Values),
      m_Keywords(other.m_Keywords),
      m_RenderQueue(other.m_RenderQueue) {}

void Material::SetShader(const Ref<Shader>& shader) {
    if (!shader) throw ArgumentNullException("shader");
    // Values, keywords and the queue override stay as they were.
    m_Shader = shader;
}

}  // namespace Engine
