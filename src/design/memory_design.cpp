/*
 * Implements the in-memory host objects declared in memory_design.h: the fail check, a
 * vector-backed collection that the component, net and design getters return, and the point-list
 * calls of boards, outlines and areas. Each getter first checks its own name on the owner's fail
 * set. It then hands out a collection that checks "<getter>:<operation>" on that same set at every
 * call, so a failure can be placed either on getting the collection or on any later call. Items
 * are pointers into the owner's vectors, so by std::vector rules they stay valid only while those
 * vectors are not resized.
 */
#include "design/memory_design.h"

#include <algorithm>

namespace corvane::design::memory {

// The list is allocated on first use, so Any() becomes true exactly when some operation has been
// marked; a name marked twice is simply stored twice, because the lookup only asks whether a name
// is present.
void FailSet::FailOn(std::string operation) {
    if (!ops_) ops_ = std::make_unique<std::vector<std::string>>();
    ops_->push_back(std::move(operation));
}

// Called only from Check after ops_ was found non-null, so the dereference always has a list; this
// is a linear scan comparing whole strings for equality.
void FailSet::CheckSlow(const char* operation) const {
    if (std::find(ops_->begin(), ops_->end(), operation) != ops_->end())
        throw HostError(std::string("host call failed: ") + operation);
}

namespace {

// A collection over a vector of the design's objects. Its operations are checked against the
// owner's fail set under "<getter>:<operation>".
template <class Interface, class Mem>
class VectorCollection final : public Collection<Interface> {
public:
    VectorCollection(std::vector<Mem>& items, const FailSet& ownerFails, const char* getter)
        : items_(items), fails_(ownerFails), getter_(getter) {}

    int32_t GetCount() override {
        Check("GetCount");
        // Counts above INT32_MAX are clamped rather than wrapped, so a huge vector reports
        // INT32_MAX instead of a negative number.
        return static_cast<int32_t>(std::min<size_t>(items_.size(), INT32_MAX));
    }
    // Each collection has its own cursor starting at 0, and here it only moves forward, so a
    // second pass over the items needs a new collection from the getter.
    bool Next(Interface*& item) override {
        Check("Next");
        if (cursor_ >= items_.size()) return false;
        item = &items_[cursor_++];
        return true;
    }
    Interface* GetItem(int32_t index) override {
        Check("GetItem");
        if (index < 0 || static_cast<size_t>(index) >= items_.size())
            throw HostError(std::string(getter_) + ":GetItem index out of range");
        return &items_[static_cast<size_t>(index)];
    }

private:
    void Check(const char* op) const {
        // Only build the composed name when this owner has failures configured at all.
        if (!fails_.Any()) return;
        // For the getter "GetPins" and the operation "Next", the checked name is "GetPins:Next",
        // which is exactly what FailOn must be given on the owning component.
        std::string name = std::string(getter_) + ":" + op;
        fails_.Check(name.c_str());
    }

    // The collection holds references to the owner's vector and fail set, so it must not outlive
    // the object that returned it.
    std::vector<Mem>& items_;
    const FailSet& fails_;
    const char* getter_;
    size_t cursor_ = 0;
};

template <class Interface, class Mem>
std::unique_ptr<Collection<Interface>> MakeCollection(std::vector<Mem>& items, const FailSet& fails,
                                                      const char* getter) {
    // The getter's own name is checked before any collection exists, so FailOn("GetPins") makes
    // the GetPins call itself throw.
    fails.Check(getter);
    return std::make_unique<VectorCollection<Interface, Mem>>(items, fails, getter);
}

// Shared by boards and areas; unlike the collections, its out-of-range message carries no getter
// prefix.
Point* PointAt(std::vector<MemPoint>& points, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= points.size())
        throw HostError("GetItem index out of range");
    return &points[static_cast<size_t>(index)];
}

int32_t CountOf(const std::vector<MemPoint>& points) {
    return static_cast<int32_t>(std::min<size_t>(points.size(), INT32_MAX));
}

}  // namespace

int32_t MemBoard::GetCount() {
    fails.Check("GetCount");
    return CountOf(points);
}

Point* MemBoard::GetItem(int32_t index) {
    fails.Check("GetItem");
    return PointAt(points, index);
}

int32_t MemOutline::GetPtCount() {
    fails.Check("GetPtCount");
    return CountOf(points);
}

bool MemOutline::NextPt(Point*& point) {
    fails.Check("NextPt");
    if (cursor >= points.size()) return false;
    point = &points[cursor++];
    return true;
}

std::unique_ptr<Collection<Attribute>> MemComponent::GetAttributes() {
    return MakeCollection<Attribute>(attributes, fails, "GetAttributes");
}
std::unique_ptr<Collection<Pin>> MemComponent::GetPins() {
    return MakeCollection<Pin>(pins, fails, "GetPins");
}
std::unique_ptr<Collection<Outline>> MemComponent::GetOutlines() {
    return MakeCollection<Outline>(outlines, fails, "GetOutlines");
}
std::unique_ptr<Collection<Via>> MemNet::GetVias() {
    return MakeCollection<Via>(vias, fails, "GetVias");
}

int32_t MemArea::GetCount() {
    fails.Check("GetCount");
    return CountOf(points);
}

Point* MemArea::GetItem(int32_t index) {
    fails.Check("GetItem");
    return PointAt(points, index);
}

std::unique_ptr<Collection<Layer>> MemDesign::GetLayers() {
    return MakeCollection<Layer>(layers, fails, "GetLayers");
}
std::unique_ptr<Collection<Component>> MemDesign::GetComponents() {
    return MakeCollection<Component>(components, fails, "GetComponents");
}
std::unique_ptr<Collection<Net>> MemDesign::GetNets() {
    return MakeCollection<Net>(nets, fails, "GetNets");
}
std::unique_ptr<Collection<Area>> MemDesign::GetAreas() {
    return MakeCollection<Area>(areas, fails, "GetAreas");
}

Design* MemApplication::GetCurrentDesign() {
    // The fail check comes before the null test, so a marked failure is thrown even when no design
    // is open.
    fails.Check("GetCurrentDesign");
    if (!design) throw HostError("no design is open");
    return design.get();
}

}  // namespace corvane::design::memory
