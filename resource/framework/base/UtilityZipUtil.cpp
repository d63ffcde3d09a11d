/*
 * Compresses and decompresses byte ranges and streams by checking the arguments and passing the
 * work to one helper shared by the whole process. The overloads form a chain: those that return
 * bytes make a memory stream and call the form that writes to a stream, and that form fetches the
 * helper, checks its arguments and calls the helper under a common failure guard. A helper must be
 * installed first, as each operation throws without one. A false result from the helper comes back
 * as false or as an empty optional, while an exception comes back as a framework exception.
 */
#include "resource/framework/base/UtilityZipUtil.h"

#include <exception>

#include "engine/io/MemoryStream.h"
#include "engine/reflect/Registration.h"

// Zip helpers are made by name by the engine-side base component.
ENGINE_REGISTER_TYPE(Travok::Managers::ResourceManagerV2::Framework::Utility::ZipUtil::IZipHelper,
                     "Travok.Managers.ResourceManagerV2.Framework.Utility+ZipUtil+IZipHelper", "Assembly-CSharp")
    .AsInterface();

namespace Travok::Managers::ResourceManagerV2::Framework {

namespace {

// Returning a reference to the static pointer lets the setter replace it and the readers see the
// change. It is built on first use, so no order of static initialization matters.
std::shared_ptr<Utility::ZipUtil::IZipHelper>& Helper() {
    static std::shared_ptr<Utility::ZipUtil::IZipHelper> s_ZipHelper;
    return s_ZipHelper;
}

// The reference returned holds no share of ownership, so the helper has to stay installed until
// the operation that uses it has returned.
Utility::ZipUtil::IZipHelper& RequireHelper() {
    if (!Helper()) throw ResFrameworkException("Zip helper is invalid.");
    return *Helper();
}

// An empty span passes even with a null pointer, so empty input with offset 0 and length 0 still
// reaches the helper.
void CheckBytes(std::span<const uint8_t> bytes, int32_t offset, int32_t length) {
    if (bytes.data() == nullptr && !bytes.empty()) throw ResFrameworkException("Bytes is invalid.");
    // The signs are tested before the casts, since a negative number would turn into a huge
    // size_t. Adding as size_t also avoids int32 overflow. For 10 bytes, offset 5 with length 6
    // gives 11 and is refused, while offset 10 with length 0 is accepted.
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size())
        throw ResFrameworkException("Offset or length is invalid.");
}

// "<Kind>: <message>", as failures are shown.
std::string Describe(const std::exception& e) {
    // Engine exceptions carry a type name that what() need not include; other exceptions are
    // described by what() alone, without a kind in front.
    if (const auto* engine = dynamic_cast<const Engine::Exception*>(&e))
        return std::string(engine->TypeName()) + ": " + engine->Message();
    return e.what();
}

// A framework failure passes through; any other becomes the framework's, with the cause kept inside.
template <typename F>
bool Guarded(const char* message, F&& f) {
    try {
        // A false from the helper is an ordinary answer and passes straight through; only
        // exceptions are translated.
        return f();
    } catch (const ResFrameworkException&) {
        // Handlers are tried in order, so this one stands before the general one to keep a
        // framework message from being wrapped a second time.
        throw;
    } catch (const std::exception& e) {
        // std::current_exception() has to be called inside the handler, where the cause is still
        // active. The message is a format whose {0} takes the description, giving for example "Can
        // not compress with exception 'Kind: text'."
        throw ResFrameworkException(Utility::Text::Format(message, Describe(e)),
                                    std::current_exception());
    }
}

const char* const kCompressFailure = "Can not compress with exception '{0}'.";
const char* const kDecompressFailure = "Can not decompress with exception '{0}'.";

}  // namespace

// Passing null removes the helper, after which each operation throws "Zip helper is invalid."
void Utility::ZipUtil::SetZipHelper(std::shared_ptr<IZipHelper> zipHelper) { Helper() = std::move(zipHelper); }
std::shared_ptr<Utility::ZipUtil::IZipHelper> Utility::ZipUtil::ZipHelper() { return Helper(); }

std::optional<std::vector<uint8_t>> Utility::ZipUtil::Compress(std::span<const uint8_t> bytes) {
    return Compress(bytes, 0, static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)));
}

std::optional<std::vector<uint8_t>> Utility::ZipUtil::Compress(std::span<const uint8_t> bytes, int32_t offset,
                                                               int32_t length) {
    Engine::MemoryStream out;
    // When the helper declines, whatever it had already written to the local stream is dropped
    // with it. An empty vector therefore means success with no output, which differs from nullopt.
    if (!Compress(bytes, offset, length, &out)) return std::nullopt;
    return out.ToArray();
}

std::optional<std::vector<uint8_t>> Utility::ZipUtil::Compress(Engine::Stream* stream) {
    Engine::MemoryStream out;
    if (!Compress(stream, &out)) return std::nullopt;
    return out.ToArray();
}

bool Utility::ZipUtil::Compress(std::span<const uint8_t> bytes, Engine::Stream* compressedStream) {
    return Compress(bytes, 0, static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)), compressedStream);
}

// The helper is required before the arguments are looked at, so with no helper installed that is
// the error reported, even for a bad range. The caller's stream goes directly to the helper, and
// nothing here rolls back output written before a failure.
bool Utility::ZipUtil::Compress(std::span<const uint8_t> bytes, int32_t offset, int32_t length,
                                Engine::Stream* compressedStream) {
    IZipHelper& helper = RequireHelper();
    CheckBytes(bytes, offset, length);
    if (compressedStream == nullptr) throw ResFrameworkException("Compressed stream is invalid.");
    return Guarded(kCompressFailure, [&] { return helper.Compress(bytes, offset, length, compressedStream); });
}

bool Utility::ZipUtil::Compress(Engine::Stream* stream, Engine::Stream* compressedStream) {
    IZipHelper& helper = RequireHelper();
    if (stream == nullptr) throw ResFrameworkException("Stream is invalid.");
    if (compressedStream == nullptr) throw ResFrameworkException("Compressed stream is invalid.");
    return Guarded(kCompressFailure, [&] { return helper.Compress(stream, compressedStream); });
}

std::optional<std::vector<uint8_t>> Utility::ZipUtil::Decompress(std::span<const uint8_t> bytes,
                                                                 int64_t expectedLength) {
    return Decompress(bytes, 0, static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)), expectedLength);
}

std::optional<std::vector<uint8_t>> Utility::ZipUtil::Decompress(std::span<const uint8_t> bytes, int32_t offset,
                                                                 int32_t length, int64_t expectedLength) {
    Engine::MemoryStream out;
    if (!Decompress(bytes, offset, length, &out, expectedLength)) return std::nullopt;
    return out.ToArray();
}

std::optional<std::vector<uint8_t>> Utility::ZipUtil::Decompress(Engine::Stream* stream, int64_t expectedLength) {
    Engine::MemoryStream out;
    if (!Decompress(stream, &out, expectedLength)) return std::nullopt;
    return out.ToArray();
}

bool Utility::ZipUtil::Decompress(std::span<const uint8_t> bytes, Engine::Stream* decompressedStream,
                                  int64_t expectedLength) {
    return Decompress(bytes, 0, static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)), decompressedStream,
                      expectedLength);
}

// expectedLength is handed on unchecked, negative values included; holding the output to it is the
// helper's part.
bool Utility::ZipUtil::Decompress(std::span<const uint8_t> bytes, int32_t offset, int32_t length,
                                  Engine::Stream* decompressedStream, int64_t expectedLength) {
    IZipHelper& helper = RequireHelper();
    CheckBytes(bytes, offset, length);
    if (decompressedStream == nullptr) throw ResFrameworkException("Decompressed stream is invalid.");
    return Guarded(kDecompressFailure,
                   [&] { return helper.Decompress(bytes, offset, length, decompressedStream, expectedLength); });
}

bool Utility::ZipUtil::Decompress(Engine::Stream* stream, Engine::Stream* decompressedStream, int64_t expectedLength) {
    IZipHelper& helper = RequireHelper();
    if (stream == nullptr) throw ResFrameworkException("Stream is invalid.");
    if (decompressedStream == nullptr) throw ResFrameworkException("Decompressed stream is invalid.");
    return Guarded(kDecompressFailure, [&] { return helper.Decompress(stream, decompressedStream, expectedLength); });
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
