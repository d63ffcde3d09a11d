/*
 * Reports that download requests do not use the gzip header, for every request alike.
 */
#include "resource/runtime/UpdateSupport.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

bool DownloadRequestSettings::DownloadRequestHeaderGzip() { return false; }

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
