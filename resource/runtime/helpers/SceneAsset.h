#pragma once

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Stands for a loaded scene as the target of its asset object.
class SceneAsset {};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
