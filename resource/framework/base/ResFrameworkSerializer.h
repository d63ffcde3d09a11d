#pragma once
// ResFrameworkSerializer<T>: the versioned container of every version list: a 3-byte magic, a version
// byte, then a body written and read by the callback registered for that version.
#include "engine/io/Stream.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Framework {

template <typename T>
class ResFrameworkSerializer {
public:
    // Writers return false, and write nothing after the version byte, for a list that is not valid.
    using SerializeCallback = std::function<bool(Engine::Stream& stream, const T& data)>;
    using DeserializeCallback = std::function<T(Engine::Stream& stream)>;
    using TryGetHeaderCallback = std::function<bool(Engine::Stream& stream, T& header)>;

    virtual ~ResFrameworkSerializer() = default;

    void RegisterSerializeCallback(uint8_t version, SerializeCallback callback) {
        if (!callback) throw ResFrameworkException("Serialize callback is invalid.");
        m_SerializeCallbacks[version] = std::move(callback);
        if (version > m_LatestSerializeCallbackVersion) m_LatestSerializeCallbackVersion = version;
    }
    void RegisterDeserializeCallback(uint8_t version, DeserializeCallback callback) {
        if (!callback) throw ResFrameworkException("Deserialize callback is invalid.");
        m_DeserializeCallbacks[version] = std::move(callback);
    }
    void RegisterTryGetHeaderCallback(uint8_t version, TryGetHeaderCallback callback) {
        if (!callback) throw ResFrameworkException("Try get header callback is invalid.");
        m_TryGetHeaderCallbacks[version] = std::move(callback);
    }

    // Writes with the highest version that has a writer.
    bool Serialize(Engine::Stream& stream, const T& data) {
        if (m_SerializeCallbacks.empty()) throw ResFrameworkException("No serialize callback registered.");
        return Serialize(stream, data, m_LatestSerializeCallbackVersion);
    }

    bool Serialize(Engine::Stream& stream, const T& data, uint8_t version) {
        const std::array<uint8_t, 3>& header = GetHeader();
        stream.WriteByte(header[0]);
        stream.WriteByte(header[1]);
        stream.WriteByte(header[2]);
        stream.WriteByte(version);
        auto it = m_SerializeCallbacks.find(version);
        if (it == m_SerializeCallbacks.end())
            throw ResFrameworkException(Utility::Text::Format("Serialize callback '{0}' is not exist.", version));
        return it->second(stream, data);
    }

    // Errors of the body reader pass through to the caller.
    T Deserialize(Engine::Stream& stream) {
        const std::array<uint8_t, 3>& header = GetHeader();
        uint8_t read[3] = {ReadOrFF(stream), ReadOrFF(stream), ReadOrFF(stream)};
        if (read[0] != header[0] || read[1] != header[1] || read[2] != header[2]) {
            throw ResFrameworkException(Utility::Text::Format(
                "Header is invalid, need '{0}{1}{2}', current '{3}{4}{5}'.", AsChar(header[0]), AsChar(header[1]),
                AsChar(header[2]), AsChar(read[0]), AsChar(read[1]), AsChar(read[2])));
        }
        uint8_t version = ReadOrFF(stream);
        auto it = m_DeserializeCallbacks.find(version);
        if (it == m_DeserializeCallbacks.end())
            throw ResFrameworkException(Utility::Text::Format("Deserialize callback '{0}' is not exist.", version));
        return it->second(stream);
    }

    // Reads only the leading fields; false (not an error) for another kind or an unknown version.
    bool TryGetHeader(Engine::Stream& stream, T& header) {
        header = T();
        const std::array<uint8_t, 3>& magic = GetHeader();
        uint8_t read[3] = {ReadOrFF(stream), ReadOrFF(stream), ReadOrFF(stream)};
        if (read[0] != magic[0] || read[1] != magic[1] || read[2] != magic[2]) return false;
        uint8_t version = ReadOrFF(stream);
        auto it = m_TryGetHeaderCallbacks.find(version);
        if (it == m_TryGetHeaderCallbacks.end()) return false;
        return it->second(stream, header);
    }

    uint8_t LatestSerializeCallbackVersion() const { return m_LatestSerializeCallbackVersion; }

protected:
    // The 3 magic bytes of the file kind.
    virtual const std::array<uint8_t, 3>& GetHeader() const = 0;

private:
    // An exhausted stream reads as 0xFF, as the byte cast of the end marker always did.
    static uint8_t ReadOrFF(Engine::Stream& stream) { return static_cast<uint8_t>(stream.ReadByte()); }
    // A byte shown as the character with that code (so 0xFF shows as U+00FF), in UTF-8.
    static std::string AsChar(uint8_t b) {
        if (b < 0x80) return std::string(1, static_cast<char>(b));
        return std::string{static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
    }

    std::map<uint8_t, SerializeCallback> m_SerializeCallbacks;
    std::map<uint8_t, DeserializeCallback> m_DeserializeCallbacks;
    std::map<uint8_t, TryGetHeaderCallback> m_TryGetHeaderCallbacks;
    uint8_t m_LatestSerializeCallbackVersion = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
