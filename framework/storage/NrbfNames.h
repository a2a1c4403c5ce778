// Every library and type name the save file uses, in one place.
#pragma once

#include <string_view>

namespace Kestrune::DataStorage::Nrbf {

// The code module our own types are written in. The reader accepts any library name: types
// are recognised by their full names alone.
inline constexpr std::string_view kLibraryName =
    "Kestrune, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

inline constexpr std::string_view kPersistentData = "Kestrune.DataStorage.PersistentData";
// The inherited field, named "<declaring type>+<field>" as the format requires.
inline constexpr std::string_view kDataMember = "AbstractPersistentData`2+data";
inline constexpr std::string_view kDataMemberPlain = "data";
inline constexpr std::string_view kShortDouble = "Kestrune.DataTypes.ShortDouble";
inline constexpr std::string_view kSVector2 = "Kestrune.DataStorage.SVector2";
inline constexpr std::string_view kSVector3 = "Kestrune.DataStorage.SVector3";
inline constexpr std::string_view kEnumMember = "value__";

#define KESTRUNE_MSCORLIB \
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
inline constexpr std::string_view kDictionary =
    "System.Collections.Generic.Dictionary`2[[System.String, " KESTRUNE_MSCORLIB
    "],[System.Object, " KESTRUNE_MSCORLIB "]]";
inline constexpr std::string_view kComparer =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " KESTRUNE_MSCORLIB "]]";
inline constexpr std::string_view kPair =
    "System.Collections.Generic.KeyValuePair`2[[System.String, " KESTRUNE_MSCORLIB
    "],[System.Object, " KESTRUNE_MSCORLIB "]]";
inline constexpr std::string_view kPairArray =
    "System.Collections.Generic.KeyValuePair`2[[System.String, " KESTRUNE_MSCORLIB
    "],[System.Object, " KESTRUNE_MSCORLIB "]][]";
#undef KESTRUNE_MSCORLIB

// Prefixes by which the reader knows the platform types whatever their library versions.
inline constexpr std::string_view kDictionaryPrefix =
    "System.Collections.Generic.Dictionary`2[[System.String,";
inline constexpr std::string_view kPairPrefix =
    "System.Collections.Generic.KeyValuePair`2[[System.String,";
inline constexpr std::string_view kObjectArg = "[System.Object,";

// Whether an enumeration may carry this type name: not empty, and not a name by which the
// reader knows another type (the store's own types and the platform's collections).
constexpr bool EnumNameAllowed(std::string_view n) {
    return !n.empty() && n != kPersistentData && n != kShortDouble && n != kSVector2 &&
           n != kSVector3 && !n.starts_with(kDictionaryPrefix) && !n.starts_with(kPairPrefix) &&
           !n.starts_with("System.Collections.Generic.GenericEqualityComparer`1");
}

enum class Record : uint8_t {
    Header = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    ObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    Library = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class Primitive : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

}  // namespace Kestrune::DataStorage::Nrbf
