#pragma once
// Delayed calls are data: {owner, method, due time}. The owner is looked up again when the
// call falls due and the call is dropped quietly if the owner is gone. Due times count scaled
// game time, so at time scale 0 nothing falls due. A call keeps its arguments, checked
// against the method when it was scheduled.
#include <string_view>

#include "platform/core/method_args.h"

namespace sf {

class Component;
struct MethodInfo;

class InvokeScheduler {
  public:
    static void Schedule(Component& owner, const MethodInfo& method, float delay, float repeatRate,
                         ArgList args = {});
    static void Cancel(const Component& owner, std::string_view method);       // empty name: all
    static bool IsScheduled(const Component& owner, std::string_view method);  // empty: any
    static void CancelOwnedBy(const Component* owner);
    // Runs the calls due now that were scheduled before this pass began.
    static void Service();
    static size_t PendingCount();
    static void Clear();
};

}  // namespace sf
