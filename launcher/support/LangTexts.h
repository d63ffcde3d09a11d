#pragma once
// The raw text rows of the launcher's table (LangTexts.cpp), before they are indexed by key and code.
#include <array>
#include <string>
#include <vector>

namespace Travok::Gameplay::Modules::Update::LangTexts {

// Text codes in the order of TextRow::texts.
inline constexpr std::array<const char*, 6> kCodes = {"en", "fr", "de", "jp", "zh_cn", "es"};

struct TextRow {
    std::string key;
    std::array<std::string, 6> texts;
};

const std::vector<TextRow>& TextRows();

}  // namespace Travok::Gameplay::Modules::Update::LangTexts
