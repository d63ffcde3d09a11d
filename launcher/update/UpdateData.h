#pragma once
// The update-step data store's keys (every key any step writes or reads) and typed reads that fail clearly:
// a number or truth value that no earlier step wrote raises InvalidOperationException naming the key, instead of
// reaching a missing value.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {

class ResourceUpdateComponent;

struct UpdateDataKeys {
    static constexpr const char* RemoteResourceVersion = "RemoteResourceVersion";
    static constexpr const char* VersionListLength = "VersionListLength";
    static constexpr const char* VersionListHashCode = "VersionListHashCode";
    static constexpr const char* VersionListZipLength = "VersionListZipLength";
    static constexpr const char* VersionListZipHashCode = "VersionListZipHashCode";
    static constexpr const char* WifiLimitDownloadSize = "WifiLimitDownloadSize";
    static constexpr const char* CarrierLimitDownloadSize = "CarrierLimitDownloadSize";
    static constexpr const char* ShowTipWhenWifiToCarrier = "ShowTipWhenWifiToCarrier";
    static constexpr const char* CdnAddressPrefix = "CdnAddress";  // + index in decimal
    static constexpr const char* CdnAddressIndex = "CdnAddressIndex";
    static constexpr const char* UpdateResourceTotalZipLength = "UpdateResourceTotalZipLength";
    static constexpr const char* UpdateResourceCount = "UpdateResourceCount";
    static std::string CdnAddress(int32_t index) { return CdnAddressPrefix + std::to_string(index); }
};

class UpdateData {
public:
    static int32_t ReadInt(const ResourceUpdateComponent& store, const std::string& key);
    static int64_t ReadLong(const ResourceUpdateComponent& store, const std::string& key);
    static bool ReadBool(const ResourceUpdateComponent& store, const std::string& key);
    // An absent text reads as empty.
    static std::string ReadString(const ResourceUpdateComponent& store, const std::string& key);
    static void WriteInt(ResourceUpdateComponent& store, const std::string& key, int32_t value);
    static void WriteLong(ResourceUpdateComponent& store, const std::string& key, int64_t value);
    static void WriteBool(ResourceUpdateComponent& store, const std::string& key, bool value);
    static void WriteString(ResourceUpdateComponent& store, const std::string& key, const std::string& value);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
