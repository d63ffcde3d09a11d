#pragma once
// NewsGreeting: the component of the module only the content network's code lists (DemoExtra). The game code
// finds its type by name at run time and adds it, so the package's game code runs without it.
#include "engine/core/Component.h"

namespace DemoExtra {

class NewsGreeting : public Engine::Component {
public:
    static constexpr const char* kTypeName = "DemoExtra.NewsGreeting";
    static constexpr const char* kGreeting = "Hello from DemoExtra, the module the update brought";

protected:
    void Start() override;
};

}  // namespace DemoExtra
