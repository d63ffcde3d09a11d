#pragma once
// The result, progress and mode codes of the loading contract.
#include <cstdint>

#include "engine/base/Format.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// Why a load failed.
enum class LoadResourceStatus : uint8_t {
    Success = 0,
    NotExist = 1,
    NotReady = 2,
    DependencyError = 3,
    TypeError = 4,
    AssetError = 5,
};

// The stage a progress report is about.
enum class LoadResourceProgress : uint8_t { Unknown = 0, ReadResource = 1, LoadResource = 2, LoadAsset = 3, LoadScene = 4 };

enum class ResourceMode : uint8_t {
    Unspecified = 0,
    Package = 1,               // everything ships in the application package
    Updatable = 2,             // resources are brought up to date before play
    UpdatableWhilePlaying = 3  // resources may still be fetched while playing
};

// How versions are compared.
enum class ResourceUpdateMode : uint8_t { IgnoreVersion = 0, Normal = 1 };

// The answer of the asset probe.
enum class HasAssetResult : uint8_t {
    NotExist = 0,
    NotReady = 1,
    AssetOnDisk = 2,
    AssetOnFileSystem = 3,
    BinaryOnDisk = 4,
    BinaryOnFileSystem = 5,
};

// Member names, as Format writes these values in messages.
ENGINE_ENUM_NAMES(LoadResourceStatus, {LoadResourceStatus::Success, "Success"}, {LoadResourceStatus::NotExist, "NotExist"},
                  {LoadResourceStatus::NotReady, "NotReady"}, {LoadResourceStatus::DependencyError, "DependencyError"},
                  {LoadResourceStatus::TypeError, "TypeError"}, {LoadResourceStatus::AssetError, "AssetError"})
ENGINE_ENUM_NAMES(LoadResourceProgress, {LoadResourceProgress::Unknown, "Unknown"},
                  {LoadResourceProgress::ReadResource, "ReadResource"},
                  {LoadResourceProgress::LoadResource, "LoadResource"}, {LoadResourceProgress::LoadAsset, "LoadAsset"},
                  {LoadResourceProgress::LoadScene, "LoadScene"})
ENGINE_ENUM_NAMES(ResourceMode, {ResourceMode::Unspecified, "Unspecified"}, {ResourceMode::Package, "Package"},
                  {ResourceMode::Updatable, "Updatable"}, {ResourceMode::UpdatableWhilePlaying, "UpdatableWhilePlaying"})
ENGINE_ENUM_NAMES(ResourceUpdateMode, {ResourceUpdateMode::IgnoreVersion, "IgnoreVersion"},
                  {ResourceUpdateMode::Normal, "Normal"})
ENGINE_ENUM_NAMES(HasAssetResult, {HasAssetResult::NotExist, "NotExist"}, {HasAssetResult::NotReady, "NotReady"},
                  {HasAssetResult::AssetOnDisk, "AssetOnDisk"}, {HasAssetResult::AssetOnFileSystem, "AssetOnFileSystem"},
                  {HasAssetResult::BinaryOnDisk, "BinaryOnDisk"},
                  {HasAssetResult::BinaryOnFileSystem, "BinaryOnFileSystem"})

const char* ToString(LoadResourceStatus value);
const char* ToString(LoadResourceProgress value);
const char* ToString(ResourceMode value);
const char* ToString(ResourceUpdateMode value);
const char* ToString(HasAssetResult value);

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
