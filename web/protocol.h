// What crosses from the module to the page: text as UTF-8, and JSON that
// always parses. The page reads its names and the changed texts as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The game's single-byte texts (Latin-1, as the desktop shows them) as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);
// The bytes as UTF-8: well-formed sequences as they are, and U+FFFD for
// whatever else, as a browser's decoder reads them.
std::string ValidUtf8(std::string_view bytes);

class JsonArray;

// The members of a JSON object being written. Keys and strings are escaped
// and made valid UTF-8 here, and a nested object or array is written by the
// function given for it, so braces pair and commas fall where they belong
// whatever the caller does. Only JsonText and the writer itself make one.
class JsonObject {
public:
    JsonObject& Number(std::string_view key, int64_t value);
    JsonObject& Bool(std::string_view key, bool value);
    // utf8 is UTF-8; a byte that is not part of a well-formed sequence is
    // written as U+FFFD.
    JsonObject& String(std::string_view key, std::string_view utf8);
    template <class Members>
    JsonObject& Object(std::string_view key, const Members& members);
    template <class Elements>
    JsonObject& Array(std::string_view key, const Elements& elements);

private:
    friend class JsonArray;
    template <class Members>
    friend std::string JsonText(const Members& members);
    explicit JsonObject(std::string& out) : out_(out) {}
    void Key(std::string_view key);

    std::string& out_;
    bool empty_ = true;
};

// The elements of a JSON array being written, as JsonObject's members.
class JsonArray {
public:
    JsonArray& Number(int64_t value);
    JsonArray& String(std::string_view utf8);
    template <class Members>
    JsonArray& Object(const Members& members);

private:
    friend class JsonObject;
    explicit JsonArray(std::string& out) : out_(out) {}
    void Next();

    std::string& out_;
    bool empty_ = true;
};

// One JSON object, its members written by members(JsonObject&).
template <class Members>
std::string JsonText(const Members& members) {
    std::string out = "{";
    JsonObject object(out);
    members(object);
    return out + "}";
}

// members(JsonObject&) writes the object's members.
template <class Members>
JsonObject& JsonObject::Object(std::string_view key, const Members& members) {
    Key(key);
    out_ += '{';
    JsonObject inner(out_);
    members(inner);
    out_ += '}';
    return *this;
}

// elements(JsonArray&) writes the array's elements.
template <class Elements>
JsonObject& JsonObject::Array(std::string_view key, const Elements& elements) {
    Key(key);
    out_ += '[';
    JsonArray inner(out_);
    elements(inner);
    out_ += ']';
    return *this;
}

template <class Members>
JsonArray& JsonArray::Object(const Members& members) {
    Next();
    out_ += '{';
    JsonObject inner(out_);
    members(inner);
    out_ += '}';
    return *this;
}
