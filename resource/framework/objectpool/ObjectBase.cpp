#include "resource/framework/objectpool/ObjectBase.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool {

namespace {
std::function<DateTime()>& NowFunction() {
    static std::function<DateTime()> s_Now;
    return s_Now;
}
}  // namespace

DateTime ObjectPoolClock::Now() {
    const auto& now = NowFunction();
    return now ? now() : std::chrono::system_clock::now();
}

void ObjectPoolClock::SetNow(std::function<DateTime()> now) { NowFunction() = std::move(now); }

std::string ObjectBase::ToString() const {
    const std::string typeName = m_Target ? ShortTypeName(*m_Target.Type()) : std::string("null");
    return m_DisplayName + " (" + typeName + ")";
}

void ObjectBase::Clear() {
    m_Name.clear();
    m_DisplayName.clear();
    m_Target = nullptr;
    m_Locked = false;
    m_Priority = 0;
    m_LastUseTime = DateTime{};
    m_IsLoading = false;
    m_IsLoaded = false;
    CanForceRelease = true;
}

void ObjectBase::Initialize(ResFrameworkObject target) { Initialize(std::string(), std::string(), std::move(target), false, 0); }

void ObjectBase::Initialize(const std::string& name, const std::string& displayName, ResFrameworkObject target) {
    Initialize(name, displayName, std::move(target), false, 0);
}

void ObjectBase::Initialize(const std::string& name, const std::string& displayName, ResFrameworkObject target,
                            bool locked) {
    Initialize(name, displayName, std::move(target), locked, 0);
}

void ObjectBase::Initialize(const std::string& name, const std::string& displayName, ResFrameworkObject target,
                            int32_t priority) {
    Initialize(name, displayName, std::move(target), false, priority);
}

void ObjectBase::Initialize(const std::string& name, const std::string& displayName, ResFrameworkObject target,
                            bool locked, int32_t priority) {
    m_Name = name;
    m_DisplayName = displayName.empty() ? name : displayName;
    m_Target = std::move(target);
    m_Locked = locked;
    m_Priority = priority;
    m_LastUseTime = ObjectPoolClock::Now();
    m_IsLoaded = false;
}

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool
