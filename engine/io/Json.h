#pragma once
// Lenient mapping of JSON text onto plain records, members matched by their exact names.
//
//     struct Localisation { std::string Variable; std::string Value; int Font = 0; };
//     SM_JSON_RECORD(Localisation, Variable, Value, Font)
//     auto record = engine::JsonUtility::FromJson<Localisation>(text);
//
// Each member is read from the key of exactly its name when that key is present and holds a
// value of a compatible kind (int <- integer, float/double <- number, std::string <- string,
// bool <- boolean, std::vector<T> <- array, a record <- object); otherwise the member keeps the
// value it has (its default: empty text, 0). Keys the record does not name are ignored. Write the
// macro at namespace scope, in the namespace of the record, so the mapping is found by lookup.
#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::json_detail {

// Records declared with SM_JSON_RECORD answer true through this overload, found by lookup in
// the record's own namespace.
template <class T>
std::false_type IsJsonRecord(const T*, ...);

template <class T>
inline constexpr bool isRecord = decltype(IsJsonRecord(static_cast<const T*>(nullptr), 0))::value;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
void ReadValue(const nlohmann::json& j, T& out);

template <class T>
void ReadInteger(const nlohmann::json& j, T& out) {
    // An integer that the member cannot hold is not compatible: the member keeps its value.
    if (j.is_number_unsigned()) {
        auto v = j.get<nlohmann::json::number_unsigned_t>();
        if (v <= static_cast<std::make_unsigned_t<T>>(std::numeric_limits<T>::max())) out = static_cast<T>(v);
    } else if (j.is_number_integer()) {
        auto v = j.get<nlohmann::json::number_integer_t>();
        if constexpr (std::is_signed_v<T>) {
            if (v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                v <= static_cast<long long>(std::numeric_limits<T>::max()))
                out = static_cast<T>(v);
        } else if (v >= 0 && static_cast<unsigned long long>(v) <= std::numeric_limits<T>::max()) {
            out = static_cast<T>(v);
        }
    }
}

template <class T>
void ReadValue(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(j, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        // A number past the member's range (1e39 for a float) is held at its largest: the
        // conversion itself would be undefined.
        if (j.is_number()) {
            const double v = j.get<double>();
            const double most = static_cast<double>(std::numeric_limits<T>::max());
            out = static_cast<T>(std::clamp(v, -most, most));
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) out = j.get_ref<const std::string&>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return;
        T list;
        list.reserve(j.size());
        for (const auto& element : j) {
            // An element of the wrong kind stands as a default element, so positions are kept.
            typename T::value_type item{};
            ReadValue(element, item);
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else if constexpr (isRecord<T>) {
        if (j.is_object()) from_json(j, out);
    } else {
        // Any other type nlohmann can read (an enum, a map): taken whole when it reads, else kept.
        try {
            T value = j.get<T>();
            out = std::move(value);
        } catch (const nlohmann::json::exception&) {
        }
    }
}

template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& member) {
    auto it = j.find(name);
    if (it != j.end()) ReadValue(*it, member);
}

}  // namespace engine::json_detail

// Expands macro(member) for each member, up to 64 members (the nested expansions give the
// preprocessor that many rescans of the recursive step).
#define SM_JSON_PARENS ()
#define SM_JSON_EXPAND(...) SM_JSON_EXPAND3(SM_JSON_EXPAND3(SM_JSON_EXPAND3(SM_JSON_EXPAND3(__VA_ARGS__))))
#define SM_JSON_EXPAND3(...) SM_JSON_EXPAND2(SM_JSON_EXPAND2(SM_JSON_EXPAND2(SM_JSON_EXPAND2(__VA_ARGS__))))
#define SM_JSON_EXPAND2(...) SM_JSON_EXPAND1(SM_JSON_EXPAND1(SM_JSON_EXPAND1(SM_JSON_EXPAND1(__VA_ARGS__))))
#define SM_JSON_EXPAND1(...) __VA_ARGS__
#define SM_JSON_FOR_EACH(macro, ...) __VA_OPT__(SM_JSON_EXPAND(SM_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define SM_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(SM_JSON_FOR_EACH_AGAIN SM_JSON_PARENS(macro, __VA_ARGS__))
#define SM_JSON_FOR_EACH_AGAIN() SM_JSON_FOR_EACH_STEP

#define SM_JSON_READ_MEMBER(member) ::engine::json_detail::ReadMember(j, #member, value.member);

#define SM_JSON_RECORD(Type, ...)                                         \
    inline std::true_type IsJsonRecord(const Type*, int) { return {}; }   \
    inline void from_json(const ::nlohmann::json& j, Type& value) {       \
        (void)value;                                                      \
        if (!j.is_object()) return;                                       \
        SM_JSON_FOR_EACH(SM_JSON_READ_MEMBER, __VA_ARGS__)                \
    }

// The same, written inside the record's own body: for class templates (a list wrapper of any
// record type) and records nested in classes, where a namespace-scope macro cannot name them.
//     template <class T> struct Wrapper { std::vector<T> list; SM_JSON_MEMBERS(Wrapper, list) };
#define SM_JSON_MEMBERS(Type, ...)                                               \
    friend std::true_type IsJsonRecord(const Type*, int) { return {}; }          \
    friend void from_json(const ::nlohmann::json& j, Type& value) {              \
        (void)value;                                                             \
        if (!j.is_object()) return;                                              \
        SM_JSON_FOR_EACH(SM_JSON_READ_MEMBER, __VA_ARGS__)                       \
    }

// After the mapping, so its template sees ReadValue.
#include "engine/io/JsonUtility.h"
