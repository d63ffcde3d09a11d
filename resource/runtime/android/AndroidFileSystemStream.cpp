/*
 * Reads a packaged asset through a Java input stream that the constructor opens and Close gives
 * up. The asset manager is fetched once and shared by all streams, along with any failure to get
 * it. Reads and skips cross the Java bridge and add what was really passed to m_Position, which
 * Length and Seek depend on. A null m_FileStream marks the stream as closed, and reading, seeking
 * and Length test for it first. Writing operations raise an exception.
 */
#include "resource/runtime/android/AndroidFileSystemStream.h"

#include "engine/base/Exceptions.h"
#include "engine/io/SafeJoin.h"
#include "engine/log/Log.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"
#include "resource/runtime/android/ResourcesAndroidUtility.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace Travok::Managers::ResourceManagerV2::Runtime {

using Framework::ResFrameworkException;
using Framework::Utility;
using Framework::FileSystem::FileSystemAccess;

namespace {

// Set up on first use: the host activity's asset manager. A failure is kept, so the class stays
// unusable, as a failed class set-up would leave it.
struct AndroidStatics {
    Engine::JavaObject assetManager;
    // Empty when the set-up worked. When it holds a message, assetManager must not be used.
    std::optional<std::string> failure;
};

// Holds the one slot that Statics fills and ResetStatics empties. An empty slot means the set-up
// has not been stored yet, which differs from a stored failure.
std::optional<AndroidStatics>& StaticsSlot() {
    static std::optional<AndroidStatics> s_Statics;
    return s_Statics;
}

const AndroidStatics& Statics() {
    std::optional<AndroidStatics>& slot = StaticsSlot();
    if (slot) return *slot;
    // The lambda's result is stored whether it succeeded or failed, so later streams get the same
    // message without asking Java again. Only a JavaException is turned into a stored failure;
    // another exception leaves the slot empty, and the next call tries again.
    slot = [] {
        AndroidStatics statics;
        try {
            if (!Engine::JavaRegistry::Find(Engine::JavaBridge::kPlayerClass)) {
                statics.failure = Utility::Text::Format("Can not find class '{0}'.", Engine::JavaBridge::kPlayerClass);
                return statics;
            }
            Engine::JavaObject activity =
                Engine::JavaClass(Engine::JavaBridge::kPlayerClass).GetStatic<Engine::JavaObject>("currentActivity");
            if (activity.IsNull()) {
                statics.failure = "Current activity is invalid.";
                return statics;
            }
            statics.assetManager = activity.Call<Engine::JavaObject>("getAssets");
            if (statics.assetManager.IsNull()) statics.failure = "Asset manager is invalid.";
        } catch (const Engine::JavaException& e) {
            statics.failure = e.Message();
        }
        return statics;
    }();
    return *slot;
}

}  // namespace

void AndroidFileSystemStream::ResetStatics() { StaticsSlot().reset(); }

AndroidFileSystemStream::AndroidFileSystemStream(const std::string& fullPath, FileSystemAccess access, bool createNew) {
    const AndroidStatics& statics = Statics();
    // The set-up failure is tested before the arguments, so while it lasts every constructor call
    // reports it, even one with an empty path.
    if (statics.failure) throw ResFrameworkException(*statics.failure);
    if (fullPath.empty()) throw ResFrameworkException("Full path is invalid.");
    if (access != FileSystemAccess::Read)
        throw ResFrameworkException(Utility::Text::Format("'{0}' is not supported in AndroidFileSystemStream.",
                                                          Framework::FileSystem::ToString(access)));
    if (createNew) throw ResFrameworkException("Create new is not supported in AndroidFileSystemStream.");
    size_t split = fullPath.rfind(SplitFlag);
    if (split == std::string::npos) throw ResFrameworkException("Can not find split flag in full path.");
    std::string assetName = fullPath.substr(split + SplitFlagLength);
    // The name is checked before it is handed to Java on either branch below.
    if (!Engine::IsSafeRelativePath(assetName))
        throw ResFrameworkException(Utility::Text::Format("Asset name '{0}' is invalid.", assetName));
    try {
        if (ResourcesAndroidUtility::IsObb()) {
            m_FileStream = ResourcesAndroidUtility::GetStreamingAssetsInputStream(assetName);
            Engine::Log::Info(std::string("Obb Stream ") + (m_FileStream.IsNull() ? "False" : "True"));
        } else {
            m_FileStream = statics.assetManager.Call<Engine::JavaObject>("open", assetName);
        }
    } catch (const Engine::JavaException&) {
        // Turning the exception into a null stream lets both ways of opening, whether they throw
        // or return null, end in the one error below, which names the full path.
        m_FileStream = Engine::JavaObject();  // a missing asset throws on the Java side
    }
    if (m_FileStream.IsNull())
        throw ResFrameworkException(
            Utility::Text::Format("Open file '{0}' from Android asset manager failure.", fullPath));
}

AndroidFileSystemStream::~AndroidFileSystemStream() {
    try {
        // Close calls into Java and can throw. An exception leaving a destructor would end the
        // program, so it is dropped here; a caller who needs to know must call Close directly.
        Close();
    } catch (...) {
    }
}

int64_t AndroidFileSystemStream::Position() const {
    throw ResFrameworkException("Get position is not supported in AndroidFileSystemStream.");
}

int64_t AndroidFileSystemStream::Length() const {
    if (m_FileStream.IsNull()) throw Engine::ObjectDisposedException("Cannot access a closed Stream.");
    // With 300 bytes passed and 700 still available the result is 1000, and it stays 1000 as
    // reading goes on. This holds only while m_Position moves by exactly the bytes the Java stream
    // gave up.
    return m_Position + static_cast<int64_t>(m_FileStream.Call<int32_t>("available"));
}

void AndroidFileSystemStream::SetLength(int64_t) {
    throw ResFrameworkException("SetLength is not supported in AndroidFileSystemStream.");
}

void AndroidFileSystemStream::Skip(int64_t count) {
    // Java's skip may pass fewer bytes than asked, so the loop goes on with the rest: 1000 may go
    // as 600 and then 400. A result of zero or less ends it, so a skip beyond the end stops
    // without an error, and m_Position counts only the bytes really passed.
    while (count > 0) {
        int64_t skipped = m_FileStream.Call<int64_t>("skip", count);
        if (skipped <= 0) break;
        count -= skipped;
        m_Position += skipped;
    }
}

void AndroidFileSystemStream::Seek(int64_t offset, Engine::SeekOrigin origin) {
    if (m_FileStream.IsNull()) throw Engine::ObjectDisposedException("Cannot access a closed Stream.");
    switch (origin) {
        // An offset from the end becomes one from the start: with a length of 1000 and an offset
        // of -200, the target is 800.
        case Engine::SeekOrigin::End: Seek(Length() + offset, Engine::SeekOrigin::Begin); return;
        case Engine::SeekOrigin::Begin:
            // No mark is set in this class, so the asset stream's reset goes back to its start.
            // The position is cleared only after that call succeeds, then Skip counts it up again.
            // The cost of a seek therefore grows with the target offset.
            m_FileStream.Call("reset");
            m_Position = 0;
            Skip(offset);
            return;
        case Engine::SeekOrigin::Current: Skip(offset); return;
    }
}

int AndroidFileSystemStream::ReadByte() {
    if (m_FileStream.IsNull()) throw Engine::ObjectDisposedException("Cannot access a closed Stream.");
    int32_t b = m_FileStream.Call<int32_t>("read");
    // Java's read gives 0 to 255, or -1 at the end; the end must not move the position, or Length
    // would grow.
    if (b >= 0) ++m_Position;
    return b < 0 ? -1 : b;
}

int32_t AndroidFileSystemStream::Read(std::span<uint8_t> buffer, int32_t startIndex, int32_t length) {
    if (m_FileStream.IsNull()) throw Engine::ObjectDisposedException("Cannot access a closed Stream.");
    // Both values are known to be non-negative before the casts, and adding them as size_t avoids
    // signed overflow: 2147483647 plus 1 is compared as 2147483648.
    if (startIndex < 0 || length < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(length) > buffer.size())
        throw Engine::ArgumentOutOfRangeException("length");
    // The bridge passes arrays by value, so the bytes come back as the result of readNBytes(len),
    // which reads until len bytes are in or the stream ends, as the read(byte[], int, int) loop does.
    std::vector<uint8_t> bytes = m_FileStream.Call<std::vector<uint8_t>>("readNBytes", length);
    // The copy is limited to the requested length even if a longer array came back, which keeps it
    // inside the range checked above. Near the end n is smaller than length, and at the end it is
    // 0.
    size_t n = std::min(bytes.size(), static_cast<size_t>(length));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n) std::memcpy(buffer.data() + startIndex, bytes.data(), n);
    m_Position += static_cast<int64_t>(n);
    return static_cast<int32_t>(n);
}

void AndroidFileSystemStream::WriteByte(uint8_t) {
    throw ResFrameworkException("WriteByte is not supported in AndroidFileSystemStream.");
}

void AndroidFileSystemStream::Write(std::span<const uint8_t>, int32_t, int32_t) {
    throw ResFrameworkException("Write is not supported in AndroidFileSystemStream.");
}

void AndroidFileSystemStream::Flush() {
    throw ResFrameworkException("Flush is not supported in AndroidFileSystemStream.");
}

void AndroidFileSystemStream::Close() {
    if (m_FileStream.IsNull()) return;
    // The member is cleared before the Java call, so the stream counts as closed even if close
    // throws, and a repeated Close returns at once. The local copy keeps the Java object reachable
    // for that last call.
    Engine::JavaObject stream = m_FileStream;
    m_FileStream.Dispose();
    stream.Call("close");
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
