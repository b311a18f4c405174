#pragma once

#include "models/posts/Post.h"

#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// The base of the post rows. Subclasses build their views in initSubviews(), which make() runs once
// the cell is fully constructed (a base constructor cannot reach the subclass's override).
class KRPostListCell : public ui::TableViewCell {
public:
    explicit KRPostListCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {})
        : ui::TableViewCell(style, std::move(reuseIdentifier))
    {
    }

    // A new cell of the class with its subviews built.
    template <typename Cell>
    static std::shared_ptr<Cell> make(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        const std::string& reuseIdentifier = {})
    {
        auto cell = std::make_shared<Cell>(style, reuseIdentifier);
        cell->initSubviews();
        return cell;
    }
    // Registers the class with the table so that its dequeued cells come through make().
    template <typename Cell>
    static void registerIn(ui::TableView& tableView, const std::string& reuseIdentifier)
    {
        tableView.registerCell(reuseIdentifier,
            [](const std::string& id) { return make<Cell>(ui::TableViewCellStyle::Default, id); });
    }

    const std::shared_ptr<Post>& post() const { return post_; }
    // Only keeps the post; subclasses lay it out.
    virtual void setPost(std::shared_ptr<Post> post) { post_ = std::move(post); }

    virtual void initSubviews() { }

    // kept-uncalled: the base row's height; each row class answers its own
    static float getCellHeightByPost(const Post& post);

private:
    std::shared_ptr<Post> post_;
};
