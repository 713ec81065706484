#pragma once
// The link between a record set and the controls that show it. A record set tells every data
// source attached to it about its changes; each data source passes them to its data links.
#include <string>
#include <vector>

class TClientDataSet;
class TDataSource;
class TField;
enum class TDataSetState;

// Observer of a record set through a data source (grids, navigators, tests). Override what
// you need; every hook has an empty default.
class TDataLink {
  public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();

    void setDataSource(TDataSource* ds);
    TDataSource* dataSource() const { return dataSource_; }
    TClientDataSet* dataSet() const; // null without data source or record set
    bool active() const;             // record set attached and open

    // The record set opened or closed (or was attached/detached while open).
    virtual void activeChanged() {}
    // Whole contents changed: records added, removed, reordered, posted, cancelled, refilled.
    virtual void dataSetChanged() {}
    // Current record moved by `distance` positions in the current order (0 when unknown/same).
    virtual void dataSetScrolled(int distance) { (void)distance; }
    // A field of the current record changed while editing or inserting (null: several fields).
    virtual void recordChanged(TField* field) { (void)field; }
    // The state changed (browse, edit, insert, inactive).
    virtual void stateChanged() {}
    // Editing flag (edit or insert) turned on or off.
    virtual void editingChanged() {}

  private:
    friend class TDataSource;
    TDataSource* dataSource_ = nullptr;
};

class TDataSource {
  public:
    TDataSource() = default;
    explicit TDataSource(std::string name) : Name(std::move(name)) {}
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;
    ~TDataSource();

    std::string Name;

    TClientDataSet* DataSet() const { return dataSet_; }
    void setDataSet(TClientDataSet* ds); // attaches to / detaches from the record set
    TDataSetState state() const;         // dsInactive without record set

    const std::vector<TDataLink*>& links() const { return links_; }

    // Called by the record set; fan out to the links.
    void notifyActiveChanged();
    void notifyDataSetChanged();
    void notifyScrolled(int distance);
    void notifyRecordChanged(TField* field);
    void notifyStateChanged(bool editingChanged);

  private:
    friend class TDataLink;
    friend class TClientDataSet;
    void addLink(TDataLink* l);
    void removeLink(TDataLink* l);
    TClientDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};
