/*
 * Builds the framework's exception by handing the message to Engine::Exception and keeping the
 * cause, if given, as an exception_ptr.
 */
#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

ResFrameworkException::ResFrameworkException()
    : Engine::Exception(
          "Exception of type 'Travok.Managers.ResourceManagerV2.Framework.ResFrameworkException' was thrown.") {}

ResFrameworkException::ResFrameworkException(const std::string& message) : Engine::Exception(message) {}

// A null innerException is accepted and simply reads back as none.
ResFrameworkException::ResFrameworkException(const std::string& message, std::exception_ptr innerException)
    : Engine::Exception(message), m_InnerException(std::move(innerException)) {}

}  // namespace Travok::Managers::ResourceManagerV2::Framework
