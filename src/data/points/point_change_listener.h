#pragma once
// PointChangeListener: told the index of a point before a point array
// overwrites or appends that point or its colour.

class PointChangeListener {
public:
    virtual ~PointChangeListener() = default;
    virtual void pointChanging(int index) = 0;
};
