/*
 * Holds property-list values in one variant and keeps dictionaries as a linked list of entries
 * with an optional hash index beside it. Value's typed reads look straight into the variant, and
 * the lenient reads, comparison and text form switch on the kind and build on them. Copies of a
 * Value share their container by reference count until a mutable accessor clones it. Dict looks
 * keys up by scanning while the index is empty and by probing the index otherwise, so code that
 * adds or erases list entries has to keep the index in step. Deeply nested containers are freed
 * with an explicit stack.
 */
#include "platform/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <type_traits>

#include "platform/StringHash.h"

namespace halden {

// A null pointer becomes the empty string, which is still a string and not none. This overload
// also keeps a literal from converting to bool, which overload resolution would prefer over
// std::string.
Value::Value(const char* s) : v_(std::string(s ? s : "")) {}
Value::Value(std::string s) : v_(std::move(s)) {}
Value::Value(std::string_view s) : v_(std::string(s)) {}
Value::Value(bool b) : v_(b) {}
Value::Value(int i) : v_(static_cast<std::int64_t>(i)) {}
Value::Value(long i) : v_(static_cast<std::int64_t>(i)) {}
Value::Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
Value::Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
Value::Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
Value::Value(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
Value::Value(double d) : v_(d) {}
Value::Value(Date d) : v_(d) {}
// Data, arrays and dictionaries live behind a shared pointer that is non-null even for an empty
// container; it becomes null when the Value is moved from.
Value::Value(Data d) : v_(std::make_shared<Data>(std::move(d))) {}
Value::Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
Value::Value(Dict d) : v_(std::make_shared<Dict>(std::move(d))) {}

// A container with other owners does not count: dropping one reference frees no children. The null
// test covers moved-from values, which keep their kind but have lost their pointer.
bool Value::holdsNested(const Storage& s) {
    if (auto* a = std::get_if<std::shared_ptr<Array>>(&s)) return *a && a->use_count() == 1 && !(*a)->empty();
    if (auto* d = std::get_if<std::shared_ptr<Dict>>(&s)) return *d && d->use_count() == 1 && !(*d)->empty();
    return false;
}

void Value::takeApartNested() {
    // The destructor and assignString compare the storage index with this constant, so a kind
    // added or reordered in the variant must not shift the containers unnoticed.
    static_assert(std::is_same_v<std::variant_alternative_t<kFirstContainerIndex, Storage>, std::shared_ptr<Array>> &&
                      std::variant_size_v<Storage> == kFirstContainerIndex + 2,
                  "arrays and dictionaries are the last kinds of the storage");
    if (!holdsNested(v_)) return;
    // Take nested containers apart level by level with an explicit stack: only children
    // that are themselves nested containers go on it; the rest are freed in place.
    std::vector<Value> stack;
    // Moving a child out leaves a null pointer behind, so the clear() that follows destroys
    // elements whose own destructors find nothing nested and return at once.
    auto drain = [&stack](Storage& s) {
        if (auto* a = std::get_if<std::shared_ptr<Array>>(&s)) {
            for (auto& v : **a) {
                if (holdsNested(v.v_)) stack.push_back(std::move(v));
            }
            (*a)->clear();
        } else if (auto* d = std::get_if<std::shared_ptr<Dict>>(&s)) {
            for (auto& entry : (*d)->entries_) {
                if (holdsNested(entry.second.v_)) stack.push_back(std::move(entry.second));
            }
            (*d)->clear();
        }
    };
    drain(v_);
    while (!stack.empty()) {
        // The value is moved out before pop_back, since draining it may push onto the stack and
        // reallocate it. At the end of the turn its container is empty, so its destructor goes no
        // deeper.
        Value top = std::move(stack.back());
        stack.pop_back();
        if (holdsNested(top.v_)) drain(top.v_);
    }
}

// The enumerators of Type stand in the same order as the alternatives of Storage, so the index is
// the type: index 3 holds the std::int64_t and is Type::Integer. Change both lists together.
Value::Type Value::type() const { return static_cast<Type>(v_.index()); }

const std::string* Value::string() const { return std::get_if<std::string>(&v_); }
const Array* Value::array() const {
    auto* p = std::get_if<std::shared_ptr<Array>>(&v_);
    return p ? p->get() : nullptr;
}
const Dict* Value::dict() const {
    auto* p = std::get_if<std::shared_ptr<Dict>>(&v_);
    return p ? p->get() : nullptr;
}
const Data* Value::data() const {
    auto* p = std::get_if<std::shared_ptr<Data>>(&v_);
    return p ? p->get() : nullptr;
}
std::optional<bool> Value::boolean() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}
std::optional<std::int64_t> Value::integer() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    return std::nullopt;
}
std::optional<double> Value::real() const {
    // Integers are widened here, which lets number comparison and doubleValue() treat both kinds
    // alike.
    if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v_)) return *d;
    return std::nullopt;
}
std::optional<Date> Value::date() const {
    if (auto* d = std::get_if<Date>(&v_)) return *d;
    return std::nullopt;
}

void Value::assignString(std::string_view s) {
    // emplace replaces the content without running ~Value, so a held container is taken apart
    // first. The view s must not point into this value's own content, which is destroyed before
    // the new string is built.
    if (v_.index() >= kFirstContainerIndex) takeApartNested();
    v_.emplace<std::string>(s);
}

Array* Value::mutableArray() {
    auto* p = std::get_if<std::shared_ptr<Array>>(&v_);
    if (!p) return nullptr;
    // Only the outer array is cloned; nested containers stay shared until they are made mutable in
    // turn. Ask for the pointer again after copying this Value, because writes through an earlier
    // one would then reach the copy too.
    if (p->use_count() > 1) *p = std::make_shared<Array>(**p);
    return p->get();
}
Dict* Value::mutableDict() {
    auto* p = std::get_if<std::shared_ptr<Dict>>(&v_);
    if (!p) return nullptr;
    // The Dict copy constructor makes new list nodes and indexes them, so the clone's index does
    // not refer to the shared original.
    if (p->use_count() > 1) *p = std::make_shared<Dict>(**p);
    return p->get();
}

std::string Value::stringOr(std::string_view fallback) const {
    if (auto* s = string()) return *s;
    return std::string(fallback);
}

std::string Value::stringValue() const {
    switch (type()) {
    case Type::String: return *string();
    case Type::Boolean: return *boolean() ? "1" : "0";
    case Type::Integer: return std::to_string(*integer());
    case Type::Real: {
        double d = *real();
        // Whole reals of moderate size print like integers, 3.0 as "3"; the finite and size tests
        // also keep the cast within range. Others get 17 significant digits, enough to read the
        // same double back: 0.1 gives "0.10000000000000001".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
            return std::to_string(static_cast<long long>(d));
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
    }
    default: return "";
    }
}

std::int64_t Value::intValue() const {
    switch (type()) {
    // Parsing stops at the first character that does not fit: "12abc" gives 12 and "abc" gives 0.
    // Numbers out of range come back as the nearest limit.
    case Type::String: return std::strtoll(string()->c_str(), nullptr, 10);
    case Type::Boolean: return *boolean() ? 1 : 0;
    case Type::Integer: return *integer();
    case Type::Real: {
        double d = *real();
        if (!std::isfinite(d)) return 0;
        // Converting a double outside the 64-bit range is undefined, so large amounts saturate
        // first; 9.2e18 lies just below 2^63. What remains is cut toward zero, -2.7 to -2.
        if (d >= 9.2e18) return INT64_MAX;
        if (d <= -9.2e18) return INT64_MIN;
        return static_cast<std::int64_t>(d);
    }
    default: return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
    case Type::String: return std::strtod(string()->c_str(), nullptr);
    case Type::Boolean: return *boolean() ? 1 : 0;
    case Type::Integer:
    case Type::Real: return *real();
    default: return 0;
    }
}

bool Value::boolValue() const {
    switch (type()) {
    case Type::String: {
        // Skips leading white space and an optional sign and zeros, like the platform.
        const std::string& s = *string();
        std::size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        while (i < s.size() && s[i] == '0') ++i;
        // Nothing but zeros, or nothing at all, is false. Otherwise the first character left
        // decides: "-007" is true by its 7, while "0.5" is false because the point follows the
        // skipped zero.
        if (i >= s.size()) return false;
        char c = s[i];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    case Type::Boolean: return *boolean();
    case Type::Integer: return *integer() != 0;
    case Type::Real: return *real() != 0;
    default: return false;
    }
}

const Value& Value::operator[](std::string_view key) const {
    // A missing key yields the shared none value, so lookups can be chained through absent levels
    // without a null check.
    if (auto* d = dict()) return d->get(key);
    return none();
}

const Value& Value::operator[](std::size_t index) const {
    if (auto* a = array(); a && index < a->size()) return (*a)[index];
    return none();
}

bool Value::operator==(const Value& other) const {
    if (type() != other.type()) {
        // Integers and reals of the same amount are equal, as platform numbers are.
        if (isNumber() && other.isNumber()) return *real() == *other.real();
        return false;
    }
    switch (type()) {
    case Type::None: return true;
    case Type::String: return *string() == *other.string();
    case Type::Boolean: return *boolean() == *other.boolean();
    case Type::Integer: return *integer() == *other.integer();
    case Type::Real: return *real() == *other.real();
    case Type::Date: return *date() == *other.date();
    case Type::Data: return *data() == *other.data();
    // Values that share one container are equal by pointer, which spares walking the elements;
    // otherwise the contents are compared.
    case Type::Array: return array() == other.array() || *array() == *other.array();
    case Type::Dict: return dict() == other.dict() || *dict() == *other.dict();
    }
    return false;
}

std::string Value::describe() const {
    switch (type()) {
    case Type::None: return "(none)";
    case Type::String: return "\"" + *string() + "\"";
    case Type::Boolean: return *boolean() ? "true" : "false";
    case Type::Integer:
    case Type::Real: return stringValue();
    case Type::Date: return "date(" + std::to_string(date()->secondsSince1970) + ")";
    case Type::Data: return "data(" + std::to_string(data()->size()) + " bytes)";
    case Type::Array: {
        std::string out = "(";
        bool first = true;
        for (auto& v : *array()) {
            out += first ? "" : ", ";
            out += v.describe();
            first = false;
        }
        return out + ")";
    }
    case Type::Dict: {
        std::string out = "{";
        bool first = true;
        for (auto& [k, v] : *dict()) {
            out += first ? "" : ", ";
            out += k + " = " + v.describe();
            first = false;
        }
        return out + "}";
    }
    }
    return "";
}

const Value& Value::none() {
    // One instance, built on first use, serves every miss, so a lookup can answer by reference
    // without owning a value.
    static const Value n;
    return n;
}

// Entries go through set(), so a repeated key keeps its first place and takes its last value.
Dict::Dict(std::initializer_list<Entry> entries) {
    for (auto& e : entries) set(e.first, e.second);
}

// The other index holds positions in the other list's nodes, so it cannot be copied along with the
// entries.
Dict::Dict(const Dict& other) : entries_(other.entries_) { rebuildIndex(); }

Dict& Dict::operator=(const Dict& other) {
    if (this != &other) {
        entries_ = other.entries_;
        rebuildIndex();
    }
    return *this;
}

std::size_t Dict::hashOf(std::string_view key) {
    const std::size_t hash = stringHash(key);
    // Zero marks a free place, so a key hashing to 0 is filed under 1. Sharing that hash with
    // another key does no harm, as placeOf() compares the keys too.
    return hash == 0 ? 1 : hash;
}

Dict::Position Dict::scan(std::string_view key) const {
    // const_cast: the position is only handed out by the non-const operations.
    auto& entries = const_cast<std::list<Entry>&>(entries_);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == key) return it;
    }
    return entries.end();
}

std::size_t Dict::placeOf(std::string_view key, std::size_t hash) const {
    // The table size is a power of two, so the mask wraps the probe: with 32 places, hash 63
    // starts at 31 and goes on at 0. The table must not be empty and needs a free place, or the
    // loop would not end for an absent key.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.hash == 0 || (slot.hash == hash && slot.entry->first == key)) return at;
    }
}

void Dict::rebuildIndex(std::size_t count) {
    count = std::max(count, entries_.size());
    slots_.clear();
    if (count <= kScannedEntries) return;
    // The size is the first power of two that is at least twice the count: 9 keys get 32 places,
    // 100 keys get 256. The loop below expects distinct keys, since a repeated one would overwrite
    // the earlier place.
    std::size_t size = 16;
    while (size < count * 2) size *= 2;
    slots_.resize(size);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const std::size_t hash = hashOf(it->first);
        slots_[placeOf(it->first, hash)] = Slot{hash, it};
    }
}

void Dict::grow() {
    // The places keep the hashes of their keys: none is computed again.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.hash == 0) continue;
        // The wider mask can change a key's starting place: hash 37 starts at 5 among 32 places
        // and at 37 among 64. Keys are already distinct, so the first free place will do without
        // comparing them.
        std::size_t at = slot.hash & mask;
        while (slots_[at].hash != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void Dict::reserve(std::size_t count) {
    // Small counts need no index, and a table that is already large enough is left alone. Once
    // room is reserved, even the first few keys are looked up through the index.
    if (count > kScannedEntries && count * 2 > slots_.size()) rebuildIndex(count);
}

const Value* Dict::find(std::string_view key) const {
    // The empty index, not the number of entries, selects the scan: a dictionary that shrinks by
    // removals keeps its index.
    if (slots_.empty()) {
        auto it = scan(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    const Slot& slot = slots_[placeOf(key, hashOf(key))];
    return slot.hash == 0 ? nullptr : &slot.entry->second;
}

Value* Dict::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Dict&>(*this).find(key));
}

const Value& Dict::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value::none();
}

std::optional<std::string> Dict::getString(std::string_view key) const {
    const Value* v = find(key);
    if (v && v->isString()) return *v->string();
    return std::nullopt;
}

void Dict::set(std::string_view key, Value value) {
    // A key that is there takes the value in place, without a node made and dropped.
    if (slots_.empty()) {
        if (auto it = scan(key); it != entries_.end()) {
            it->second = std::move(value);
            return;
        }
        entries_.emplace(entries_.end(), std::string(key), std::move(value));
        // The ninth entry brings the index into being, covering all entries so far.
        if (entries_.size() > kScannedEntries) rebuildIndex();
        return;
    }
    const std::size_t hash = hashOf(key);
    std::size_t at = placeOf(key, hash);
    if (slots_[at].hash != 0) {
        slots_[at].entry->second = std::move(value);
        return;
    }
    const Position entry = entries_.emplace(entries_.end(), std::string(key), std::move(value));
    // The index stays at most half full, so that probes stay short and a free place
    // always exists.
    if (entries_.size() * 2 > slots_.size()) {
        // The 17th key among 32 places doubles them. The new entry is in the list but not yet in
        // the index, so grow() does not place it, and its place is sought again under the new
        // mask.
        grow();
        at = placeOf(key, hash);
    }
    slots_[at] = Slot{hash, entry};
}

void Dict::add(std::string_view key, Value value) { set(key, std::move(value)); }

Value& Dict::append(std::string_view key) {
    // List nodes stay put, so the returned reference survives further appends. endAppend() may
    // erase the node of a repeated key, so do not use it after that.
    return entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()).second;
}

void Dict::endAppend() {
    if (entries_.size() <= kScannedEntries) {
        // An index left from before, such as a reserved one, does not know the appended entries;
        // emptying it makes lookups scan.
        slots_.clear();
        for (auto it = entries_.begin(); it != entries_.end();) {
            // The search covers only the entries before this one and answers it when the key is
            // new. From a=1, b=2, a=3 the result is a=3, b=2.
            auto first = std::find_if(entries_.begin(), it, [&](const Entry& e) { return e.first == it->first; });
            if (first == it) {
                ++it;
                continue;
            }
            first->second = std::move(it->second);
            it = entries_.erase(it);
        }
        return;
    }
    // The index is sized once for all entries; each key is hashed once.
    std::size_t size = 16;
    while (size < entries_.size() * 2) size *= 2;
    // Sized by the count with repeats included, the table ends at most half full and is not
    // resized in the loop, so the slot reference below stays valid.
    slots_.assign(size, Slot{});
    for (auto it = entries_.begin(); it != entries_.end();) {
        const std::size_t hash = hashOf(it->first);
        Slot& slot = slots_[placeOf(it->first, hash)];
        if (slot.hash != 0) {
            slot.entry->second = std::move(it->second);
            it = entries_.erase(it);
            continue;
        }
        slot = Slot{hash, it};
        ++it;
    }
}

bool Dict::remove(std::string_view key) {
    if (slots_.empty()) {
        auto it = scan(key);
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = placeOf(key, hashOf(key));
    if (slots_[hole].hash == 0) return false;
    entries_.erase(slots_[hole].entry);
    // Entries after the freed place that could sit in it move back, so that no probe
    // stops early at the hole.
    for (std::size_t at = (hole + 1) & mask; slots_[at].hash != 0; at = (at + 1) & mask) {
        const std::size_t home = slots_[at].hash & mask;
        // An entry may move back unless its home lies after the hole, up to its present place.
        // With the hole at 5 and the entry at 7, home 5 moves but home 6 stays, or its probe would
        // miss it. The second form handles the wrap: hole 30, entry at 1, home 29 moves and home
        // 31 stays.
        const bool movable = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
        if (!movable) continue;
        slots_[hole] = slots_[at];
        // The moved entry leaves its old place open, which becomes the next hole to fill; the last
        // one is marked free after the loop.
        hole = at;
    }
    slots_[hole] = Slot{};
    return true;
}

void Dict::clear() {
    // The places hold positions in the list, so both go together. Reserved room goes too, and the
    // dictionary scans again until it outgrows that.
    slots_.clear();
    entries_.clear();
}

void Dict::merge(const Dict& other) {
    for (auto& [k, v] : other) set(k, v);
}

std::vector<std::string> Dict::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.first);
    return out;
}

bool Dict::operator==(const Dict& other) const {
    // Order does not take part in equality, as with the platform's dictionaries.
    if (size() != other.size()) return false;
    // Keys are unique and the sizes match, so finding each key of one side in the other is enough.
    for (auto& [k, v] : entries_) {
        const Value* o = other.find(k);
        if (!o || !(*o == v)) return false;
    }
    return true;
}

}  // namespace halden
