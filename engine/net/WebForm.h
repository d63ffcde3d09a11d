#pragma once
// An HTML form to post: text fields, and binary fields with a file name and type. Text-only forms encode as
// application/x-www-form-urlencoded; a form with a binary field encodes as multipart/form-data.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class WebForm {
public:
    WebForm();

    void AddField(const std::string& name, const std::string& value);
    void AddField(const std::string& name, int32_t value);
    // An empty file name becomes "file.dat", an empty type "application/octet-stream".
    void AddBinaryData(const std::string& name, std::vector<uint8_t> contents, const std::string& fileName = "",
                       const std::string& mimeType = "");

    // The encoded body and its content type (with the boundary for multipart bodies).
    std::vector<uint8_t> Data() const;
    std::string ContentType() const;

    int FieldCount() const { return static_cast<int>(m_Fields.size()); }

private:
    struct Field {
        std::string name;
        std::vector<uint8_t> value;
        std::string fileName;  // set only for binary fields
        std::string mimeType;
        bool binary = false;
    };
    bool HasBinary() const;

    std::vector<Field> m_Fields;
    std::string m_Boundary;
};

}  // namespace Engine
