#pragma once
// The records a data provider raises its events with: read success, failure, progress and dependency
// progress. Each comes from the reference pool through Create and goes back after its handlers ran.
#include <cstdint>
#include <memory>
#include <string>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkEventArgs.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

class ReadDataSuccessEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& DataAssetName() const { return m_DataAssetName; }
    float Duration() const { return m_Duration; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    static std::shared_ptr<ReadDataSuccessEventArgs> Create(std::string dataAssetName, float duration,
                                                            ResFrameworkUserData userData) {
        auto e = ReferencePool::Acquire<ReadDataSuccessEventArgs>();
        e->m_DataAssetName = std::move(dataAssetName);
        e->m_Duration = duration;
        e->m_UserData = std::move(userData);
        return e;
    }
    void Clear() override {
        m_DataAssetName.clear();
        m_Duration = 0;
        m_UserData.reset();
    }

private:
    std::string m_DataAssetName;
    float m_Duration = 0;
    ResFrameworkUserData m_UserData;
};

class ReadDataFailureEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& DataAssetName() const { return m_DataAssetName; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    static std::shared_ptr<ReadDataFailureEventArgs> Create(std::string dataAssetName, std::string errorMessage,
                                                            ResFrameworkUserData userData) {
        auto e = ReferencePool::Acquire<ReadDataFailureEventArgs>();
        e->m_DataAssetName = std::move(dataAssetName);
        e->m_ErrorMessage = std::move(errorMessage);
        e->m_UserData = std::move(userData);
        return e;
    }
    void Clear() override {
        m_DataAssetName.clear();
        m_ErrorMessage.clear();
        m_UserData.reset();
    }

private:
    std::string m_DataAssetName;
    std::string m_ErrorMessage;
    ResFrameworkUserData m_UserData;
};

class ReadDataUpdateEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& DataAssetName() const { return m_DataAssetName; }
    float Progress() const { return m_Progress; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    static std::shared_ptr<ReadDataUpdateEventArgs> Create(std::string dataAssetName, float progress,
                                                           ResFrameworkUserData userData) {
        auto e = ReferencePool::Acquire<ReadDataUpdateEventArgs>();
        e->m_DataAssetName = std::move(dataAssetName);
        e->m_Progress = progress;
        e->m_UserData = std::move(userData);
        return e;
    }
    void Clear() override {
        m_DataAssetName.clear();
        m_Progress = 0;
        m_UserData.reset();
    }

private:
    std::string m_DataAssetName;
    float m_Progress = 0;
    ResFrameworkUserData m_UserData;
};

class ReadDataDependencyAssetEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& DataAssetName() const { return m_DataAssetName; }
    const std::string& DependencyAssetName() const { return m_DependencyAssetName; }
    int32_t LoadedCount() const { return m_LoadedCount; }
    int32_t TotalCount() const { return m_TotalCount; }
    const ResFrameworkUserData& UserData() const { return m_UserData; }
    static std::shared_ptr<ReadDataDependencyAssetEventArgs> Create(std::string dataAssetName,
                                                                    std::string dependencyAssetName, int32_t loadedCount,
                                                                    int32_t totalCount, ResFrameworkUserData userData) {
        auto e = ReferencePool::Acquire<ReadDataDependencyAssetEventArgs>();
        e->m_DataAssetName = std::move(dataAssetName);
        e->m_DependencyAssetName = std::move(dependencyAssetName);
        e->m_LoadedCount = loadedCount;
        e->m_TotalCount = totalCount;
        e->m_UserData = std::move(userData);
        return e;
    }
    void Clear() override {
        m_DataAssetName.clear();
        m_DependencyAssetName.clear();
        m_LoadedCount = 0;
        m_TotalCount = 0;
        m_UserData.reset();
    }

private:
    std::string m_DataAssetName;
    std::string m_DependencyAssetName;
    int32_t m_LoadedCount = 0;
    int32_t m_TotalCount = 0;
    ResFrameworkUserData m_UserData;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
