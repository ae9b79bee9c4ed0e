// A callback: a plain function and the context it is called with. The
// default one does nothing and returns a zero value, so a callback is never
// a null function: owners that need no action keep it.
#pragma once

template <typename Signature>
struct Callback;

template <typename Result, typename... Args>
struct Callback<Result(Args...)> {
  Result (*fn)(void* context, Args...) = [](void*, Args...) { return Result(); };
  void* context = nullptr;

  Result operator()(Args... args) const { return fn(context, args...); }
};

namespace callback_detail {
template <auto Function>
struct Binder;
template <auto Function>
struct Plain;
template <typename Result, typename... Args, Result (*Function)(Args...)>
struct Plain<Function> {
  using Type = Callback<Result(Args...)>;
  static Result call(void*, Args... args) { return Function(args...); }
};
template <typename Result, typename Record, typename... Args, Result (*Function)(Record&, Args...)>
struct Binder<Function> {
  using Type = Callback<Result(Args...)>;
  static Result call(void* context, Args... args) {
    return Function(*static_cast<Record*>(context), args...);
  }
};
}  // namespace callback_detail

// The callback that calls Function(record, args...), for a free function
// whose first parameter is the record it works on:
//   button.on_click = bind_callback<send_clicked>(main);
template <auto Function, typename Record>
auto bind_callback(Record& record) {
  using Binder = callback_detail::Binder<Function>;
  return typename Binder::Type{&Binder::call, &record};
}

// The function part of bind_callback<Function>, for tables that name an
// action before the record it will work on exists.
template <auto Function>
constexpr auto callback_fn = &callback_detail::Binder<Function>::call;

// The callback that calls a free function that needs no context.
template <auto Function>
constexpr auto plain_callback() {
  using Plain = callback_detail::Plain<Function>;
  return typename Plain::Type{&Plain::call, nullptr};
}
