/*
 * Each Mem type derives from a host interface and keeps its values in public fields, which the
 * loader or a test writes directly. Every override first passes its own name to the object's
 * FailSet and then returns the field. Child objects are held by value (pad assignments, parts, the
 * board) or in vectors, and getters return raw pointers into them, so the owner must outlive
 * everything it hands out. Each object has its own FailSet, which costs one null pointer until a
 * failure is configured on it.
 */
#pragma once
// An in-memory design behind the host's object model. The snapshot loader fills it; tests build
// one by hand. Any operation of any object can be made to fail: FailOn("GetPositionX") on a point
// makes that call throw HostError, so every failure path of the writers can be exercised.
// Collection operations are named "<getter>:<operation>" on the object that owns the collection,
// for example component.FailOn("GetPins:GetCount") or design.FailOn("GetNets:Next").

#include <memory>
#include <string>
#include <vector>

#include "design/design_model.h"

namespace corvane::design::memory {

// Holds the names of the operations that should throw; a name matches only when the whole string
// is equal.
class FailSet {
public:
    void FailOn(std::string operation);
    // True once FailOn has been called at least once on this set, whatever the name.
    bool Any() const { return ops_ != nullptr; }
    // Throws HostError naming the operation when it was marked to fail.
    void Check(const char* operation) const {
        // The inline null test keeps the usual call down to one pointer comparison; the list is
        // searched out of line only for objects that have failures configured.
        if (ops_) CheckSlow(operation);
    }

private:
    void CheckSlow(const char* operation) const;
    // The unique_ptr makes FailSet, and so every Mem type that holds one, movable but not
    // copyable, which is enough for the vectors they live in.
    std::unique_ptr<std::vector<std::string>> ops_;  // null for the usual object that never fails
};

struct MemPoint final : Point {
    MemPoint() = default;
    // Sets the coordinates and point type directly and leaves the fail set empty.
    MemPoint(double px, double py, int16_t t) : x(px), y(py), type(t) {}
    double GetPositionX() override { fails.Check("GetPositionX"); return x; }
    double GetPositionY() override { fails.Check("GetPositionY"); return y; }
    int16_t GetPtType() override { fails.Check("GetPtType"); return type; }

    double x = 0, y = 0;
    int16_t type = 0;
    FailSet fails;
};

// Holds the board outline as indexed points; GetItem throws HostError for a negative index or one
// at or past the end.
struct MemBoard final : Board {
    int32_t GetCount() override;
    Point* GetItem(int32_t index) override;

    std::vector<MemPoint> points;
    FailSet fails;
};

struct MemLayer final : Layer {
    std::string Name() override { fails.Check("Name"); return name; }
    int32_t Type() override { fails.Check("Type"); return type; }
    int32_t PhysicalLayer() override { fails.Check("PhysicalLayer"); return physicalLayer; }
    Variant Thickness() override { fails.Check("Thickness"); return thickness; }

    std::string name;
    int32_t type = 0;
    int32_t physicalLayer = 0;
    // Defaults to empty text, so an unset thickness reads back as text, not as a number.
    Variant thickness = std::string();
    FailSet fails;
};

struct MemAttribute final : Attribute {
    std::string GetName() override { fails.Check("GetName"); return name; }
    Variant Value() override { fails.Check("Value"); return value; }

    std::string name;
    Variant value = std::string();
    FailSet fails;
};

struct MemPadAssign final : PadAssign {
    double DrillSize() override { fails.Check("DrillSize"); return drill; }

    double drill = 0;
    FailSet fails;
};

struct MemPin final : Pin {
    int16_t GetSide() override { fails.Check("GetSide"); return side; }
    // Returns the pin's own embedded assignment, which is never null; that assignment has a
    // separate fail set, so a DrillSize failure goes on pin.assign.fails, not on pin.fails.
    PadAssign* GetAssign() override { fails.Check("GetAssign"); return &assign; }
    double GetPositionX() override { fails.Check("GetPositionX"); return x; }
    double GetPositionY() override { fails.Check("GetPositionY"); return y; }

    int16_t side = 0;
    MemPadAssign assign;
    double x = 0, y = 0;
    FailSet fails;
};

// Points are read with a cursor: NextPt hands out the point at the cursor and advances it, and
// Reset sets it back to 0. There is one cursor per outline, shared by every caller.
struct MemOutline final : Outline {
    std::string GetLayerName() override { fails.Check("GetLayerName"); return layer; }
    bool GetOpen() override { fails.Check("GetOpen"); return open; }
    int32_t GetPtCount() override;
    // Reset is itself a checked operation, so a test can make the rewind fail as well as the
    // reads.
    void Reset() override { fails.Check("Reset"); cursor = 0; }
    bool NextPt(Point*& point) override;

    std::string layer;
    bool open = false;
    std::vector<MemPoint> points;
    // Index of the next point NextPt returns; it equals points.size() once the list is exhausted.
    size_t cursor = 0;
    FailSet fails;
};

struct MemPart final : Part {
    std::string GetNumber() override { fails.Check("GetNumber"); return number; }

    std::string number;
    FailSet fails;
};

struct MemComponent final : Component {
    std::string Name() override { fails.Check("Name"); return name; }
    std::string GetRefName() override { fails.Check("GetRefName"); return refName; }
    std::string GetAltName() override { fails.Check("GetAltName"); return altName; }
    std::string GetPartName() override { fails.Check("GetPartName"); return partName; }
    double GetPositionX() override { fails.Check("GetPositionX"); return x; }
    double GetPositionY() override { fails.Check("GetPositionY"); return y; }
    double GetOrientation() override { fails.Check("GetOrientation"); return orientation; }
    bool GetMirrored() override { fails.Check("GetMirrored"); return mirrored; }
    bool GetFixed() override { fails.Check("GetFixed"); return fixed; }
    double GetLowerLeftX() override { fails.Check("GetLowerLeftX"); return lowerLeftX; }
    double GetLowerLeftY() override { fails.Check("GetLowerLeftY"); return lowerLeftY; }
    double GetSizeX() override { fails.Check("GetSizeX"); return sizeX; }
    double GetSizeY() override { fails.Check("GetSizeY"); return sizeY; }
    Variant GetHeight() override { fails.Check("GetHeight"); return height; }
    // The part is embedded and never null; a GetNumber failure must be set on c.part.fails.
    Part* GetPart() override { fails.Check("GetPart"); return &part; }
    std::unique_ptr<Collection<Attribute>> GetAttributes() override;
    std::unique_ptr<Collection<Pin>> GetPins() override;
    std::unique_ptr<Collection<Outline>> GetOutlines() override;

    std::string name, refName, altName, partName;
    double x = 0, y = 0, orientation = 0;
    bool mirrored = false, fixed = false;
    double lowerLeftX = 0, lowerLeftY = 0, sizeX = 0, sizeY = 0;
    // Defaults to the number -1.0, while an area's height defaults to 0.0; the loader changes it
    // only when the member is present.
    Variant height = -1.0;
    MemPart part;
    std::vector<MemAttribute> attributes;
    std::vector<MemPin> pins;
    std::vector<MemOutline> outlines;
    FailSet fails;
};

struct MemVia final : Via {
    PadAssign* GetAssign() override { fails.Check("GetAssign"); return &assign; }
    double GetPositionX() override { fails.Check("GetPositionX"); return x; }
    double GetPositionY() override { fails.Check("GetPositionY"); return y; }

    MemPadAssign assign;
    double x = 0, y = 0;
    FailSet fails;
};

struct MemNet final : Net {
    std::string Name() override { fails.Check("Name"); return name; }
    std::unique_ptr<Collection<Via>> GetVias() override;

    std::string name;
    std::vector<MemVia> vias;
    FailSet fails;
};

struct MemArea final : Area {
    int32_t GetType() override { fails.Check("GetType"); return type; }
    int32_t GetCount() override;
    Point* GetItem(int32_t index) override;
    Variant GetHeight() override { fails.Check("GetHeight"); return height; }

    int32_t type = 0;
    std::vector<MemPoint> points;
    Variant height = 0.0;
    FailSet fails;
};

struct MemDesign final : Design {
    std::string Name() override { fails.Check("Name"); return name; }
    int32_t GetType() override { fails.Check("GetType"); return type; }
    // Only records the value; nothing in these types reads allSheets back.
    void AllSheets(bool value) override { fails.Check("AllSheets"); allSheets = value; }
    std::unique_ptr<Collection<Layer>> GetLayers() override;
    Board* GetBoard() override { fails.Check("GetBoard"); return &board; }
    std::unique_ptr<Collection<Component>> GetComponents() override;
    std::unique_ptr<Collection<Net>> GetNets() override;
    std::unique_ptr<Collection<Area>> GetAreas() override;

    std::string name;
    // Defaults to 1, and the loader sets the same value again before it reads a design's members.
    int32_t type = 1;
    bool allSheets = false;
    std::vector<MemLayer> layers;
    MemBoard board;
    std::vector<MemComponent> components;
    std::vector<MemNet> nets;
    std::vector<MemArea> areas;
    FailSet fails;
};

struct MemApplication final : Application {
    std::string GetCadstarVersion() override { fails.Check("GetCadstarVersion"); return version; }
    // Throws HostError when no design is open, as the host does.
    Design* GetCurrentDesign() override;

    std::string version = "5.1.23";
    std::unique_ptr<MemDesign> design;  // null: the host has no open design
    FailSet fails;
};

}  // namespace corvane::design::memory
