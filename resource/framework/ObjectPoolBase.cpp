#include "resource/framework/ObjectPoolBase.h"

#include "resource/framework/TypeNamePair.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool {

std::string ObjectPoolBase::FullName() const { return TypeNamePair(ObjectType(), Name()).ToString(); }

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool
