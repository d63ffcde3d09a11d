/*
 * Declares the callback signatures for loading assets, scenes, binaries and raw bytes and for
 * unloading scenes, then generates one class per kind of request that bundles the matching
 * callbacks. Two macros write those classes: one with four slots for assets and scenes, one with
 * two slots for binaries, bytes and scene unloads. In each class the shorter constructors delegate
 * to the longest one, which moves the callbacks into the members and then checks the success slot.
 * A set that exists was therefore built with a success callback, while callers have to test the
 * other slots before invoking them. The macros are undefined at the end and do not reach including
 * files.
 */
#pragma once
// The loading contract's callbacks and the callback sets that travel with every request. Every set needs
// its success callback; the others may be empty.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "resource/framework/resource/LoadResourceStatus.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

using LoadAssetSuccessCallback = Engine::Delegate<void(const std::string& assetName, const ResFrameworkObject& asset, float duration, const ResFrameworkUserData& userData)>;
using LoadAssetFailureCallback = Engine::Delegate<void(const std::string& assetName, LoadResourceStatus status, const std::string& errorMessage, const ResFrameworkUserData& userData)>;
using LoadAssetUpdateCallback = Engine::Delegate<void(const std::string& assetName, float progress, const ResFrameworkUserData& userData)>;
using LoadAssetDependencyAssetCallback = Engine::Delegate<void(const std::string& assetName, const std::string& dependencyAssetName, int32_t loadedCount, int32_t totalCount, const ResFrameworkUserData& userData)>;
using LoadSceneSuccessCallback = Engine::Delegate<void(const std::string& sceneAssetName, float duration, const ResFrameworkUserData& userData)>;
using LoadSceneFailureCallback = Engine::Delegate<void(const std::string& sceneAssetName, LoadResourceStatus status, const std::string& errorMessage, const ResFrameworkUserData& userData)>;
using LoadSceneUpdateCallback = Engine::Delegate<void(const std::string& sceneAssetName, float progress, const ResFrameworkUserData& userData)>;
using LoadSceneDependencyAssetCallback = Engine::Delegate<void(const std::string& sceneAssetName, const std::string& dependencyAssetName, int32_t loadedCount, int32_t totalCount, const ResFrameworkUserData& userData)>;
using UnloadSceneSuccessCallback = Engine::Delegate<void(const std::string& sceneAssetName, const ResFrameworkUserData& userData)>;
using UnloadSceneFailureCallback = Engine::Delegate<void(const std::string& sceneAssetName, const ResFrameworkUserData& userData)>;
using LoadBinarySuccessCallback = Engine::Delegate<void(const std::string& binaryAssetName, const std::vector<uint8_t>& binaryBytes, float duration, const ResFrameworkUserData& userData)>;
using LoadBinaryFailureCallback = Engine::Delegate<void(const std::string& binaryAssetName, LoadResourceStatus status, const std::string& errorMessage, const ResFrameworkUserData& userData)>;
using LoadBytesSuccessCallback = Engine::Delegate<void(const std::string& fileUri, const std::vector<uint8_t>& bytes, float duration, const ResFrameworkUserData& userData)>;
using LoadBytesFailureCallback = Engine::Delegate<void(const std::string& fileUri, const std::string& errorMessage, const ResFrameworkUserData& userData)>;
// Decrypts bytes[startIndex, startIndex + count) in place.
using DecryptResourceCallback = Engine::Delegate<void(std::span<uint8_t> bytes, int32_t startIndex, int32_t count, const std::string& name, const std::string& variant, const std::string& extension, bool storageInReadOnly, const std::string& fileSystem, uint8_t loadType, int32_t length, int32_t hashCode)>;

namespace Detail {
// Takes a plain bool instead of the delegate, so one ordinary function serves the success types of
// all five sets. The sets call it from the body of their longest constructor, when the parameter
// has already been moved from, so they must test the stored member and not the parameter. A throw
// at that point destroys the members built so far and the caller never gets a set object. It is
// inline because the header is compiled into several source files, which would otherwise each
// define the function.
inline void RequireSuccess(bool present, const char* message) {
    // For example, LoadAssetCallbacks built from an empty LoadAssetSuccessCallback delegates with
    // three more empty callbacks, the stored success member converts to false, and the exception
    // carries "Load asset success callback is invalid." An empty failure, update or dependency
    // callback never reaches this check.
    if (!present) throw ResFrameworkException(message);
}
}  // namespace Detail

// Type names are qualified inside the sets: each set also has a property of the same name.
#define TRAVOK_CALLBACK_NS ::Travok::Managers::ResourceManagerV2::Framework::Resource

// Asset and scene loads: success, and optionally failure, update and dependency progress.
#define TRAVOK_FOUR_CALLBACK_SET(Set, Prefix, Message)                                                                \
    class Set {                                                                                                       \
    public:                                                                                                           \
        explicit Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success) : Set(std::move(success), {}, {}, {}) {}    \
        Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success, TRAVOK_CALLBACK_NS::Prefix##FailureCallback failure) \
            : Set(std::move(success), std::move(failure), {}, {}) {}                                                  \
        Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success, TRAVOK_CALLBACK_NS::Prefix##UpdateCallback update)   \
            : Set(std::move(success), {}, std::move(update), {}) {}                                                   \
        Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success, TRAVOK_CALLBACK_NS::Prefix##DependencyAssetCallback dependency) \
            : Set(std::move(success), {}, {}, std::move(dependency)) {}                                               \
        Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success, TRAVOK_CALLBACK_NS::Prefix##FailureCallback failure, TRAVOK_CALLBACK_NS::Prefix##UpdateCallback update) \
            : Set(std::move(success), std::move(failure), std::move(update), {}) {}                                   \
        Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success, TRAVOK_CALLBACK_NS::Prefix##FailureCallback failure, \
            TRAVOK_CALLBACK_NS::Prefix##DependencyAssetCallback dependency)                                           \
            : Set(std::move(success), std::move(failure), {}, std::move(dependency)) {}                               \
        Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success, TRAVOK_CALLBACK_NS::Prefix##FailureCallback failure, TRAVOK_CALLBACK_NS::Prefix##UpdateCallback update, \
            TRAVOK_CALLBACK_NS::Prefix##DependencyAssetCallback dependency)                                           \
            : m_##Prefix##SuccessCallback(std::move(success)),                                                        \
              m_##Prefix##FailureCallback(std::move(failure)),                                                        \
              m_##Prefix##UpdateCallback(std::move(update)),                                                          \
              m_##Prefix##DependencyAssetCallback(std::move(dependency)) {                                            \
            Detail::RequireSuccess(static_cast<bool>(m_##Prefix##SuccessCallback), Message);                          \
        }                                                                                                             \
        const TRAVOK_CALLBACK_NS::Prefix##SuccessCallback& Prefix##SuccessCallback() const { return m_##Prefix##SuccessCallback; } \
        const TRAVOK_CALLBACK_NS::Prefix##FailureCallback& Prefix##FailureCallback() const { return m_##Prefix##FailureCallback; } \
        const TRAVOK_CALLBACK_NS::Prefix##UpdateCallback& Prefix##UpdateCallback() const { return m_##Prefix##UpdateCallback; } \
        const TRAVOK_CALLBACK_NS::Prefix##DependencyAssetCallback& Prefix##DependencyAssetCallback() const {          \
            return m_##Prefix##DependencyAssetCallback;                                                               \
        }                                                                                                             \
                                                                                                                      \
    private:                                                                                                          \
        TRAVOK_CALLBACK_NS::Prefix##SuccessCallback m_##Prefix##SuccessCallback;                                      \
        TRAVOK_CALLBACK_NS::Prefix##FailureCallback m_##Prefix##FailureCallback;                                      \
        TRAVOK_CALLBACK_NS::Prefix##UpdateCallback m_##Prefix##UpdateCallback;                                        \
        TRAVOK_CALLBACK_NS::Prefix##DependencyAssetCallback m_##Prefix##DependencyAssetCallback;                      \
    };

// Binary, bytes and scene-unload requests: success, and optionally failure.
#define TRAVOK_TWO_CALLBACK_SET(Set, Prefix, Message)                                                                 \
    class Set {                                                                                                       \
    public:                                                                                                           \
        explicit Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success) : Set(std::move(success), {}) {}            \
        Set(TRAVOK_CALLBACK_NS::Prefix##SuccessCallback success, TRAVOK_CALLBACK_NS::Prefix##FailureCallback failure) \
            : m_##Prefix##SuccessCallback(std::move(success)), m_##Prefix##FailureCallback(std::move(failure)) {      \
            Detail::RequireSuccess(static_cast<bool>(m_##Prefix##SuccessCallback), Message);                          \
        }                                                                                                             \
        const TRAVOK_CALLBACK_NS::Prefix##SuccessCallback& Prefix##SuccessCallback() const { return m_##Prefix##SuccessCallback; } \
        const TRAVOK_CALLBACK_NS::Prefix##FailureCallback& Prefix##FailureCallback() const { return m_##Prefix##FailureCallback; } \
                                                                                                                      \
    private:                                                                                                          \
        TRAVOK_CALLBACK_NS::Prefix##SuccessCallback m_##Prefix##SuccessCallback;                                      \
        TRAVOK_CALLBACK_NS::Prefix##FailureCallback m_##Prefix##FailureCallback;                                      \
    };

// The second argument is pasted into names: LoadAsset yields the type LoadAssetSuccessCallback,
// the accessor of the same name and the member m_LoadAssetSuccessCallback, so aliases with that
// prefix must exist above for every slot. Overloads differ only by callback type, so a bare {} as
// second argument of a four-slot set is ambiguous; pass a typed callback. Update together with
// dependency but without failure has no short form and needs the four-argument constructor with an
// empty failure. The macros already end in a semicolon, and the message texts are compared
// literally by the tests.
TRAVOK_FOUR_CALLBACK_SET(LoadAssetCallbacks, LoadAsset, "Load asset success callback is invalid.")
TRAVOK_FOUR_CALLBACK_SET(LoadSceneCallbacks, LoadScene, "Load scene success callback is invalid.")
TRAVOK_TWO_CALLBACK_SET(LoadBinaryCallbacks, LoadBinary, "Load binary success callback is invalid.")
TRAVOK_TWO_CALLBACK_SET(LoadBytesCallbacks, LoadBytes, "Load bytes success callback is invalid.")
TRAVOK_TWO_CALLBACK_SET(UnloadSceneCallbacks, UnloadScene, "Unload scene success callback is invalid.")

#undef TRAVOK_FOUR_CALLBACK_SET
#undef TRAVOK_TWO_CALLBACK_SET
#undef TRAVOK_CALLBACK_NS

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
