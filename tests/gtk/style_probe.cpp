// Tollwick as a GTK window that, on SIGUSR1, prints on standard output what libadwaita's style
// manager has made of the desktop's settings, and what GTK draws: each window's background and
// each soft key at rest. The style as the user sees it, read from what the toolkit draws (its
// render nodes) rather than from pixels.
//
//     style dark=1 high-contrast=0
//     window background=dark
//     key "Refresh" frame=drawn
//     key " " frame=none
#include <adwaita.h>
#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include "frontends/gtk/front_end.h"

namespace {

// The nodes directly inside `node`, for the kinds of node that hold others.
std::vector<GskRenderNode*> ChildrenOf(GskRenderNode* node) {
    switch (gsk_render_node_get_node_type(node)) {
        case GSK_CONTAINER_NODE: {
            std::vector<GskRenderNode*> children;
            for (guint index = 0; index < gsk_container_node_get_n_children(node); ++index) {
                children.push_back(gsk_container_node_get_child(node, index));
            }
            return children;
        }
        case GSK_TRANSFORM_NODE: return {gsk_transform_node_get_child(node)};
        case GSK_CLIP_NODE: return {gsk_clip_node_get_child(node)};
        case GSK_ROUNDED_CLIP_NODE: return {gsk_rounded_clip_node_get_child(node)};
        case GSK_OPACITY_NODE: return {gsk_opacity_node_get_child(node)};
        case GSK_COLOR_MATRIX_NODE: return {gsk_color_matrix_node_get_child(node)};
        case GSK_DEBUG_NODE: return {gsk_debug_node_get_child(node)};
        default: return {};  // text, icons and the like draw what they show, and hold nothing
    }
}

bool IsFill(GskRenderNode* node) {
    return gsk_render_node_get_node_type(node) == GSK_COLOR_NODE && gsk_color_node_get_color(node)->alpha > 0;
}

// Whether the node, or a node inside it, paints an area or an edge: a fill, a border, a shadow.
bool PaintsFrame(GskRenderNode* node) {
    switch (gsk_render_node_get_node_type(node)) {
        case GSK_BORDER_NODE:
        case GSK_INSET_SHADOW_NODE:
        case GSK_OUTSET_SHADOW_NODE:
        case GSK_LINEAR_GRADIENT_NODE:
        case GSK_RADIAL_GRADIENT_NODE: return true;
        default: break;
    }
    const std::vector<GskRenderNode*> children = ChildrenOf(node);
    return IsFill(node) || std::any_of(children.begin(), children.end(), PaintsFrame);
}

// The first fill that the node paints, or nullptr.
const GdkRGBA* FirstFill(GskRenderNode* node) {
    if (IsFill(node)) {
        return gsk_color_node_get_color(node);
    }
    for (GskRenderNode* child : ChildrenOf(node)) {
        if (const GdkRGBA* fill = FirstFill(child)) {
            return fill;
        }
    }
    return nullptr;
}

// What GTK draws of the widget now, as a tree of render nodes; unref it after.
GskRenderNode* Drawing(GtkWidget* widget) {
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, gtk_widget_get_width(widget), gtk_widget_get_height(widget));
    g_object_unref(paintable);
    return gtk_snapshot_free_to_node(snapshot);
}

bool DrawsFrame(GtkWidget* button) {
    GskRenderNode* node = Drawing(button);
    const bool frame = node != nullptr && PaintsFrame(node);
    if (node != nullptr) {
        gsk_render_node_unref(node);
    }
    return frame;
}

const char* Background(GtkWidget* window) {
    GskRenderNode* node = Drawing(window);
    const GdkRGBA* fill = node != nullptr ? FirstFill(node) : nullptr;
    const char* shade = fill == nullptr                                                         ? "none"
                        : 0.2126 * fill->red + 0.7152 * fill->green + 0.0722 * fill->blue < 0.5 ? "dark"
                                                                                                : "light";
    if (node != nullptr) {
        gsk_render_node_unref(node);
    }
    return shade;
}

void PrintKeys(GtkWidget* widget) {
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_BUTTON(child) && gtk_widget_get_ancestor(child, GTK_TYPE_ACTION_BAR) != nullptr) {
            const char* label = gtk_button_get_label(GTK_BUTTON(child));
            std::printf("key \"%s\" frame=%s\n", label != nullptr ? label : "", DrawsFrame(child) ? "drawn" : "none");
        } else {
            PrintKeys(child);
        }
    }
}

gboolean Report(gpointer /*data*/) {
    // The style manager is asked only where the program set libadwaita up: asking makes one,
    // which would style the window in the program's place.
    if (adw_is_initialized()) {
        AdwStyleManager* style = adw_style_manager_get_default();
        std::printf("style dark=%d high-contrast=%d\n", adw_style_manager_get_dark(style) ? 1 : 0,
                    adw_style_manager_get_high_contrast(style) ? 1 : 0);
    } else {
        std::printf("style without libadwaita\n");
    }
    GListModel* windows = gtk_window_get_toplevels();
    for (guint index = 0; index < g_list_model_get_n_items(windows); ++index) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(windows, index));
        if (gtk_widget_get_visible(window)) {
            std::printf("window background=%s\n", Background(window));
            PrintKeys(window);
        }
        g_object_unref(window);
    }
    std::printf("end\n");
    std::fflush(stdout);
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
    return gtk::RunInWindow([] { g_unix_signal_add(SIGUSR1, Report, nullptr); });
}
