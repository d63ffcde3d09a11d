#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

// What a data provider's user supplies: turns a loaded data asset, raw bytes or text into the owner's data.
template <typename T>
class IDataProviderHelper {
public:
    virtual ~IDataProviderHelper() = default;
    virtual bool ReadData(const T& owner, const std::string& dataAssetName, const ResFrameworkObject& dataAsset,
                          const ResFrameworkUserData& userData) = 0;
    virtual bool ReadData(const T& owner, const std::string& dataAssetName, std::span<const uint8_t> dataBytes,
                          int32_t startIndex, int32_t length, const ResFrameworkUserData& userData) = 0;
    virtual bool ParseData(const T& owner, const std::string& dataString, const ResFrameworkUserData& userData) = 0;
    virtual bool ParseData(const T& owner, std::span<const uint8_t> dataBytes, int32_t startIndex, int32_t length,
                           const ResFrameworkUserData& userData) = 0;
    virtual void ReleaseDataAsset(const T& owner, const ResFrameworkObject& dataAsset) = 0;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
