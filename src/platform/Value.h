// Value: the property-list value of the platform layer.
//
// A Value is none, a string (UTF-8), a boolean, an integer, a real, a date, data, an
// array or a dictionary. Arrays and dictionaries are shared copy-on-write, so a Value
// copies cheaply and still behaves as a plain value: changing a copy never changes the
// original. A Dict keeps the order in which its keys were first inserted (the order of
// the file it was read from), so every "first match" over a rule table is reproducible.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace halden {

class Value;
class Dict;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// A point in time, in seconds since 1970-01-01 00:00:00 UTC.
struct Date {
    double secondsSince1970 = 0;
    bool operator==(const Date&) const = default;
};

class Value {
public:
    enum class Type { None, String, Boolean, Integer, Real, Date, Data, Array, Dict };

    Value() = default;
    Value(std::nullopt_t) {}
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);
    Value(bool b);
    Value(int i);
    Value(long i);
    Value(long long i);
    Value(unsigned i);
    Value(unsigned long i);
    Value(unsigned long long i);
    Value(double d);
    Value(Date d);
    Value(Data d);
    Value(Array a);
    Value(Dict d);
    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    // Frees nested containers without recursion, so a list nested many thousands of
    // levels deep cannot overflow the stack when it goes away. Values of the other kinds
    // go as they are.
    ~Value() {
        if (v_.index() >= kFirstContainerIndex) takeApartNested();
    }

    Type type() const;
    bool isNone() const { return type() == Type::None; }
    bool isString() const { return type() == Type::String; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }
    explicit operator bool() const { return !isNone(); }

    // Typed reads: a pointer to the held value, or null when the type differs.
    const std::string* string() const;
    const Array* array() const;
    const Dict* dict() const;
    const Data* data() const;
    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const;  // integers only
    std::optional<double> real() const;           // integers and reals
    std::optional<Date> date() const;

    // Makes this value the string s, built in place.
    void assignString(std::string_view s);

    // Mutable access to a held array or dictionary (unshared first); null otherwise.
    Array* mutableArray();
    Dict* mutableDict();

    // Lenient reads with a fallback, in the manner of the platform's value objects:
    // stringValue() of a number is its decimal text, intValue() of a string parses its
    // leading integer, boolValue() of a string is true for a leading Y, y, T, t or a
    // non-zero digit.
    std::string stringOr(std::string_view fallback = "") const;
    std::string stringValue() const;
    std::int64_t intValue() const;
    double doubleValue() const;
    bool boolValue() const;

    // Dictionary lookup shortcut: the value for key, none when this is no dictionary.
    const Value& operator[](std::string_view key) const;
    // Array index shortcut: the element, none when out of range or no array.
    const Value& operator[](std::size_t index) const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A short readable form for diagnostics and test output (not a file format).
    std::string describe() const;

    static const Value& none();

private:
    using Storage = std::variant<std::monostate, std::string, bool, std::int64_t, double, Date,
                                 std::shared_ptr<Data>, std::shared_ptr<Array>, std::shared_ptr<Dict>>;
    // True when s holds the last reference to a non-empty array or dictionary, whose
    // destruction would recurse into its children.
    static bool holdsNested(const Storage& s);
    // The storage index of the first container kind (arrays, then dictionaries).
    static constexpr std::size_t kFirstContainerIndex = 7;
    void takeApartNested();
    Storage v_;
};

// An insertion-ordered string-keyed dictionary with constant-time lookup, insertion and
// removal (the entries are a list in insertion order, indexed by key once there are more
// than a few).
class Dict {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::list<Entry>::const_iterator;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);
    Dict(const Dict& other);
    Dict(Dict&& other) noexcept = default;
    Dict& operator=(const Dict& other);
    Dict& operator=(Dict&& other) noexcept = default;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The value for key, or null when absent.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // The value for key, or none when absent.
    const Value& get(std::string_view key) const;
    const Value& operator[](std::string_view key) const { return get(key); }
    // A string value for key, or nullopt when absent or not a string.
    std::optional<std::string> getString(std::string_view key) const;

    // Stores value under key: an existing key keeps its place, a new key goes last.
    void set(std::string_view key, Value value);
    // The same as set, for filling a dictionary whose keys are mostly new (a file being
    // read); set looks a key up once, also when it adds it.
    void add(std::string_view key, Value value);
    // Filling a dictionary being read, in two steps: append() adds key last without looking
    // it up and answers its value, none, for the caller to fill in place; endAppend() then
    // settles repeated keys as set() would have (the later value wins, the key keeps its
    // first place) and indexes the entries. In between, only append() may be used.
    Value& append(std::string_view key);
    void endAppend();
    // Makes room in the index for count keys, so that filling it does not rehash.
    void reserve(std::size_t count);
    // Removes key; answers whether it was there.
    bool remove(std::string_view key);
    void clear();
    // Copies every entry of other into this dictionary (set for each).
    void merge(const Dict& other);

    std::vector<std::string> keys() const;
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool operator==(const Dict& other) const;

private:
    friend class Value;  // takes nested values apart without recursion
    using Position = std::list<Entry>::iterator;
    // Dictionaries of at most this many entries are searched entry by entry, without an
    // index.
    static constexpr std::size_t kScannedEntries = 8;
    // One place of the index: the hash of an entry's key (0: the place is free) and the
    // entry. List nodes never move, so a place stays valid until its entry is removed.
    struct Slot {
        std::size_t hash = 0;
        Position entry;
    };
    static std::size_t hashOf(std::string_view key);
    // The entry of key in a dictionary without index; end() when there is none.
    Position scan(std::string_view key) const;
    // The place of key, or the free place where it would go; the index must have room.
    std::size_t placeOf(std::string_view key, std::size_t hash) const;
    // Lays the index out anew over the entries, with room for at least count keys; none
    // for a dictionary that is searched entry by entry.
    void rebuildIndex(std::size_t count = 0);
    // Doubles the index.
    void grow();
    std::list<Entry> entries_;
    // The index over the entries' keys (empty while they are few enough to scan): open
    // addressing with linear probing in a table of a power-of-two size, never more than
    // half full; a copy builds its own over its own nodes.
    std::vector<Slot> slots_;
};

}  // namespace halden
