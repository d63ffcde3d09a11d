#pragma once
// TextAsset and BinaryAsset: the plain-data asset kinds (text files; raw bytes).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

// A text file as an asset; its bytes are the text's UTF-8 bytes.
class TextAsset : public Object {
public:
    TextAsset() = default;
    explicit TextAsset(std::string text) : m_Text(std::move(text)) {}
    TextAsset(std::string name, std::string text) : Object(std::move(name)), m_Text(std::move(text)) {}

    const std::string& Text() const noexcept { return m_Text; }
    std::span<const uint8_t> Bytes() const noexcept {
        return {reinterpret_cast<const uint8_t*>(m_Text.data()), m_Text.size()};
    }
    // Drops the text (an asset unloaded from memory).
    void ReleaseData() noexcept { std::string().swap(m_Text); }

private:
    std::string m_Text;
};

// Raw bytes as an asset.
class BinaryAsset : public Object {
public:
    BinaryAsset() = default;
    BinaryAsset(std::string name, std::vector<uint8_t> bytes) : Object(std::move(name)), m_Bytes(std::move(bytes)) {}

    const std::vector<uint8_t>& Bytes() const noexcept { return m_Bytes; }
    void ReleaseData() noexcept { std::vector<uint8_t>().swap(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

}  // namespace Engine
