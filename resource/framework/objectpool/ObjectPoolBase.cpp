#include "resource/framework/objectpool/ObjectPoolBase.h"

#include "resource/framework/base/TypeNamePair.h"

namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool {

std::string ObjectPoolBase::FullName() const { return TypeNamePair(ObjectType(), Name()).ToString(); }

}  // namespace Travok::Managers::ResourceManagerV2::Framework::ObjectPool
