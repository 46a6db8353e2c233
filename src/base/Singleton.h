#pragma once
// The lazy singleton of every manager. The instance is stored before its init runs, so a manager that
// another one's init reaches first exists from then on; an init that fails still leaves it stored.

template <typename T>
class Singleton {
public:
    static T* GetInstance() {
        if (_instance) return _instance;
        _instance = new T();
        return _instance->init() ? _instance : nullptr;
    }
    // Destroys the instance, if any; a later GetInstance creates a fresh one.
    static void DestroyInstance() {
        T* p = _instance;
        _instance = nullptr;
        delete p;
    }
    static bool HasInstance() { return _instance != nullptr; }

    virtual bool init() { return true; }
    virtual ~Singleton() = default;

protected:
    Singleton() = default;

private:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static inline T* _instance = nullptr;
};
