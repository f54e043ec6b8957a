// The loaded score as the JSON of the dump command.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

class TMusicScore;
class TMusicStaff;
class TNotatedItem;
struct TScoreLoadInfo;

using TJson = nlohmann::ordered_json;

// Per item, before its fields are added: lets later layers add derived values
// (the sounding pitch) without this file knowing how they are found.
using TItemJsonHook = void (*)(const TNotatedItem& item, int staffIndex, int itemIndex, TJson& out, void* context);

TJson LoadInfoJson(const TScoreLoadInfo& info);
TJson ScoreJson(const TMusicScore& score);
TJson StaffJson(const TMusicStaff& staff, int staffIndex, TItemJsonHook hook = nullptr, void* context = nullptr);
TJson ItemJson(const TNotatedItem& item, int index);

// Writes JSON text as it comes, laid out exactly as TJson::dump(2) lays out
// the same values, without building the document first.
class TJsonWriter {
public:
    // Into `file` (flushed as the buffer fills), or kept in Written() when null.
    explicit TJsonWriter(std::FILE* file = nullptr);
    ~TJsonWriter();
    TJsonWriter(const TJsonWriter&) = delete;
    TJsonWriter& operator=(const TJsonWriter&) = delete;

    void BeginObject() { Open('{', '}'); }
    void EndObject() { Close(); }
    void BeginArray() { Open('[', ']'); }
    void EndArray() { Close(); }
    // The next value belongs to this key of the open object; keys are plain ASCII.
    template <size_t N>
    void Key(const char (&key)[N])
    {
        Key(key, N - 1);
    }
    void Key(const char* key, size_t length);

    void Null() { Raw("null", 4); }
    void Bool(bool value) { value ? Raw("true", 4) : Raw("false", 5); }
    void Int(long long value);
    void UInt(unsigned long long value);
    void Float(double value);
    // UTF-8 text.
    void String(std::string_view text);
    // Windows-1252 text.
    void Text(std::string_view bytes);
    // Integers, booleans and enumerations, typed as TJson would store them.
    template <class T>
    void Value(T value)
    {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "numbers of other kinds go through Float");
        if constexpr (std::is_same_v<T, bool>)
            Bool(value);
        else if constexpr (std::is_enum_v<T>)
            Value(static_cast<std::underlying_type_t<T>>(value));
        else if constexpr (std::is_signed_v<T>)
            Int(value);
        else
            UInt(value);
    }
    template <size_t N, class T>
    void Field(const char (&key)[N], T value)
    {
        Key(key, N - 1);
        Value(value);
    }

    // The newline after the document.
    void EndDocument() { Raw("\n", 1); }
    // Writes what is buffered; false once any write has failed.
    bool Flush();
    std::string_view Written() const { return {Data, Size}; }

private:
    struct TLevel {
        char Close;
        int Count;
    };
    std::FILE* File;
    char* Data = nullptr;
    size_t Size = 0;
    size_t Capacity = 0;
    std::vector<TLevel> Levels;
    bool AfterKey = false;
    bool Failed = false;

    // Room for n more bytes; the place to write them.
    char* Room(size_t n)
    {
        if (Size + n > Capacity)
            Grow(n);
        return Data + Size;
    }
    void Grow(size_t n);
    void Element();
    void Open(char bracket, char close);
    void Close();
    void Raw(const char* text, size_t length);
};

// Per object of a note kind (an item, a chord's member, a rest-chord's part),
// after its own fields: lets later layers add derived fields (the sounding
// pitch) for the item at itemIndex of the staff.
using TItemFieldsHook = void (*)(const TNotatedItem& object, int staffIndex, int itemIndex, TJsonWriter& out,
                                 void* context);

// The dump command's document and its closing newline; false when writing failed.
bool WriteDumpJson(std::FILE* file, const TScoreLoadInfo& info, const TMusicScore* score,
                   TItemFieldsHook hook = nullptr, void* context = nullptr);
