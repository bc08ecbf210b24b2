#pragma once
// Makers behind EntryPoint: the factory that creates the component object
// and the customizer that the component runs when it is attached.

class NaxBaseComponent;

class INaxComponentFactory {
public:
    virtual ~INaxComponentFactory() = default;  // slot 0
    // slot 1: a new component object (count 0), or null when it cannot be made.
    virtual NaxBaseComponent* createComponent() = 0;
};

class INaxComponentCustomizer {
public:
    virtual ~INaxComponentCustomizer() = default;  // slot 0
    // slot 1: the first start-up stage (class registration).
    virtual bool initialize() = 0;
    // slot 2: the second start-up stage.
    virtual bool secondStage() = 0;
};
