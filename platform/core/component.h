// TComponent: the ownership root of forms, controls and data-access objects.
// An owner frees the components it owns when it is destroyed (last created first); a component
// destroyed on its own leaves its owner's list. Names are matched ignoring case.
// Not thread-safe: components live on the UI thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class TOperation { opInsert, opRemove };

class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  virtual std::string ClassName() const { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int64_t Tag() const { return tag_; }
  void SetTag(int64_t tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  int ComponentIndex() const;  // position in the owner's list, -1 without owner
  // The owned component with this name (ignoring case), or nullptr.
  TComponent* FindComponent(const std::string& name) const;

  // Moves ownership: the component leaves its former owner's list.
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);

  // Asks `c` to tell this component (through Notification) when it is destroyed, so that
  // references to it can be cleared. Owned components notify their owner anyway.
  void FreeNotification(TComponent* c);
  void RemoveFreeNotification(TComponent* c);

  // True once the destructor has started (children being freed).
  bool Destroying() const { return destroying_; }

 protected:
  // Called on the owner when a component is inserted or removed, and on every component that
  // asked for a free notification when `c` is destroyed.
  virtual void Notification(TComponent* c, TOperation op);

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  int64_t tag_ = 0;
  bool destroying_ = false;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
};
