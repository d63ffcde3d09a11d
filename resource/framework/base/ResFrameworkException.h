#pragma once
// The one failure kind of the resource framework: every misuse it detects raises this with a fixed
// English message.
#include <exception>
#include <string>

#include "engine/base/Exceptions.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

class ResFrameworkException : public Engine::Exception {
public:
    ResFrameworkException();
    explicit ResFrameworkException(const std::string& message);
    // The failure that caused this one travels along as the inner exception.
    ResFrameworkException(const std::string& message, std::exception_ptr innerException);

    const char* TypeName() const noexcept override { return "ResFrameworkException"; }
    // None when no inner exception was given.
    const std::exception_ptr& InnerException() const noexcept { return m_InnerException; }

private:
    std::exception_ptr m_InnerException;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
