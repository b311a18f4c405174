#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

// The cells (or header and footer views) of a list that left the screen, kept by reuse identifier
// for the next row that asks for one, and the factories that make new ones. `View` has
// reuseIdentifier(), setReuseIdentifier() and prepareForReuse().
template <typename View> class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<View>(const std::string& reuseIdentifier)>;

    void registerFactory(const std::string& reuseIdentifier, Factory factory)
    {
        factories_[reuseIdentifier] = std::move(factory);
    }

    // The view kept last for the identifier, prepared for reuse; else a new one from its factory,
    // carrying the identifier; else null.
    std::shared_ptr<View> dequeue(const std::string& reuseIdentifier)
    {
        if (auto kept = kept_.find(reuseIdentifier); kept != kept_.end() && !kept->second.empty()) {
            std::shared_ptr<View> view = std::move(kept->second.back());
            kept->second.pop_back();
            view->prepareForReuse();
            return view;
        }
        auto factory = factories_.find(reuseIdentifier);
        if (factory == factories_.end() || !factory->second)
            return nullptr;
        std::shared_ptr<View> view = factory->second(reuseIdentifier);
        if (view)
            view->setReuseIdentifier(reuseIdentifier);
        return view;
    }

    // Keeps the view under its identifier; a view without one is not reused.
    void enqueue(std::shared_ptr<View> view)
    {
        if (!view->reuseIdentifier().empty())
            kept_[view->reuseIdentifier()].push_back(std::move(view));
    }

private:
    std::unordered_map<std::string, std::vector<std::shared_ptr<View>>> kept_;
    std::unordered_map<std::string, Factory> factories_;
};

} // namespace ui
