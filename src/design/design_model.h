#pragma once
// The host's design object model as the translator sees it: the objects and operations of the
// running PCB design system's automation server, named as the host names them. Every operation may
// fail; a failing call throws HostError. Lengths are in design units (100000 per millimetre),
// orientations in tenths of a degree.
//
// Objects handed out by collections are owned by the design and stay valid as long as it lives.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

namespace corvane::design {

// The one exception type of a failing host call.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host's codes that the translator tests.
inline constexpr int32_t kPcbDesignType = 1;         // Design::GetType of a PCB design
inline constexpr int32_t kComponentLayerType = 4;    // Layer::Type of layers that carry component outlines
inline constexpr int32_t kBoardLayerType = 5;        // Layer::Type of layers that give the board thickness
inline constexpr int32_t kTopPhysicalLayer = 1;      // Layer::PhysicalLayer of the top side
inline constexpr int16_t kThroughHolePinSide = 3;    // Pin::GetSide of a through-hole pin

// A value the host hands back as a variant: text or number. Readers convert it as their section says.
using Variant = std::variant<std::string, double>;

template <class T>
class Collection {
public:
    virtual ~Collection() = default;
    virtual int32_t GetCount() = 0;
    // Fills item with the next object and returns true; false when none is left. Every object a
    // design source hands out lives as long as the source, so it may be kept after the walk.
    virtual bool Next(T*& item) = 0;
    // 0-based indexed access; throws HostError when out of range.
    virtual T* GetItem(int32_t index) = 0;
};

class Point {
public:
    virtual ~Point() = default;
    virtual double GetPositionX() = 0;  // design units
    virtual double GetPositionY() = 0;  // design units
    virtual int16_t GetPtType() = 0;    // 1 ends a loop, 5 arc centre, 6/7/8 arc direction
};

// The board outline: a flat list of points.
class Board {
public:
    virtual ~Board() = default;
    virtual int32_t GetCount() = 0;
    virtual Point* GetItem(int32_t index) = 0;  // 0-based
};

class Layer {
public:
    virtual ~Layer() = default;
    virtual std::string Name() = 0;
    virtual int32_t Type() = 0;
    virtual int32_t PhysicalLayer() = 0;
    virtual Variant Thickness() = 0;  // design units; may be empty text
};

class Attribute {
public:
    virtual ~Attribute() = default;
    virtual std::string GetName() = 0;
    virtual Variant Value() = 0;
};

class PadAssign {
public:
    virtual ~PadAssign() = default;
    virtual double DrillSize() = 0;  // design units
};

class Pin {
public:
    virtual ~Pin() = default;
    virtual int16_t GetSide() = 0;  // kThroughHolePinSide for a through-hole pin
    virtual PadAssign* GetAssign() = 0;
    virtual double GetPositionX() = 0;
    virtual double GetPositionY() = 0;
};

class Outline {
public:
    virtual ~Outline() = default;
    virtual std::string GetLayerName() = 0;
    virtual bool GetOpen() = 0;
    virtual int32_t GetPtCount() = 0;
    virtual void Reset() = 0;
    // Fills point with the next point and returns true; false after the last.
    virtual bool NextPt(Point*& point) = 0;
};

class Part {
public:
    virtual ~Part() = default;
    virtual std::string GetNumber() = 0;
};

class Component {
public:
    virtual ~Component() = default;
    virtual std::string Name() = 0;
    virtual std::string GetRefName() = 0;
    virtual std::string GetAltName() = 0;
    virtual std::string GetPartName() = 0;
    virtual double GetPositionX() = 0;
    virtual double GetPositionY() = 0;
    virtual double GetOrientation() = 0;  // tenths of a degree
    virtual bool GetMirrored() = 0;
    virtual bool GetFixed() = 0;
    virtual double GetLowerLeftX() = 0;
    virtual double GetLowerLeftY() = 0;
    virtual double GetSizeX() = 0;
    virtual double GetSizeY() = 0;
    virtual Variant GetHeight() = 0;  // design units, -1 when none
    virtual Part* GetPart() = 0;
    virtual std::unique_ptr<Collection<Attribute>> GetAttributes() = 0;
    virtual std::unique_ptr<Collection<Pin>> GetPins() = 0;
    virtual std::unique_ptr<Collection<Outline>> GetOutlines() = 0;
};

class Via {
public:
    virtual ~Via() = default;
    virtual PadAssign* GetAssign() = 0;
    virtual double GetPositionX() = 0;
    virtual double GetPositionY() = 0;
};

class Net {
public:
    virtual ~Net() = default;
    virtual std::string Name() = 0;
    virtual std::unique_ptr<Collection<Via>> GetVias() = 0;
};

class Area {
public:
    virtual ~Area() = default;
    virtual int32_t GetType() = 0;  // bit set: 1, 2, 8, 16, 32
    virtual int32_t GetCount() = 0;
    virtual Point* GetItem(int32_t index) = 0;  // 0-based
    virtual Variant GetHeight() = 0;            // design units, text or number
};

class Design {
public:
    virtual ~Design() = default;
    virtual std::string Name() = 0;  // full path of the design file
    virtual int32_t GetType() = 0;   // kPcbDesignType for a PCB design
    virtual void AllSheets(bool value) = 0;
    virtual std::unique_ptr<Collection<Layer>> GetLayers() = 0;
    virtual Board* GetBoard() = 0;
    virtual std::unique_ptr<Collection<Component>> GetComponents() = 0;
    virtual std::unique_ptr<Collection<Net>> GetNets() = 0;
    virtual std::unique_ptr<Collection<Area>> GetAreas() = 0;
};

class Application {
public:
    virtual ~Application() = default;
    virtual std::string GetCadstarVersion() = 0;
    virtual Design* GetCurrentDesign() = 0;  // throws HostError when no design is open
};

}  // namespace corvane::design
