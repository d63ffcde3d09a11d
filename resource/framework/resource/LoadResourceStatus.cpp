/*
 * Turns the status, progress and mode codes into their member names for messages. The overloads
 * are independent of each other and return string literals, so the pointers stay valid for the
 * whole run and must not be freed. The same names are also listed in the header's
 * ENGINE_ENUM_NAMES tables, so a new or renamed member has to be changed in both places to read
 * alike everywhere.
 */
#include "resource/framework/resource/LoadResourceStatus.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// Member names as the messages show them; a value outside the enumeration has none.
const char* ToString(LoadResourceStatus value) {
    // There is no default label, which lets compilers warn when a new member has no case. The
    // return after the switch catches a number cast from outside the range, such as 9.
    switch (value) {
        case LoadResourceStatus::Success: return "Success";
        case LoadResourceStatus::NotExist: return "NotExist";
        case LoadResourceStatus::NotReady: return "NotReady";
        case LoadResourceStatus::DependencyError: return "DependencyError";
        case LoadResourceStatus::TypeError: return "TypeError";
        case LoadResourceStatus::AssetError: return "AssetError";
    }
    return "";
}

const char* ToString(LoadResourceProgress value) {
    switch (value) {
        case LoadResourceProgress::Unknown: return "Unknown";
        case LoadResourceProgress::ReadResource: return "ReadResource";
        case LoadResourceProgress::LoadResource: return "LoadResource";
        case LoadResourceProgress::LoadAsset: return "LoadAsset";
        case LoadResourceProgress::LoadScene: return "LoadScene";
    }
    return "";
}

const char* ToString(ResourceMode value) {
    switch (value) {
        case ResourceMode::Unspecified: return "Unspecified";
        case ResourceMode::Package: return "Package";
        case ResourceMode::Updatable: return "Updatable";
        case ResourceMode::UpdatableWhilePlaying: return "UpdatableWhilePlaying";
    }
    return "";
}

const char* ToString(ResourceUpdateMode value) {
    switch (value) {
        case ResourceUpdateMode::IgnoreVersion: return "IgnoreVersion";
        case ResourceUpdateMode::Normal: return "Normal";
    }
    return "";
}

// NotExist and NotReady are also names of load statuses, so the text alone doesn't tell which
// enumeration a logged value came from.
const char* ToString(HasAssetResult value) {
    switch (value) {
        case HasAssetResult::NotExist: return "NotExist";
        case HasAssetResult::NotReady: return "NotReady";
        case HasAssetResult::AssetOnDisk: return "AssetOnDisk";
        case HasAssetResult::AssetOnFileSystem: return "AssetOnFileSystem";
        case HasAssetResult::BinaryOnDisk: return "BinaryOnDisk";
        case HasAssetResult::BinaryOnFileSystem: return "BinaryOnFileSystem";
    }
    return "";
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
