<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- The panel's test room, reached like the room of puzzles with a startup.txt naming it: three
	     shards to take and combine, a key to take, a lamp to use the mended lens on, and a search
	     whose list asks for two coins of one text ("Coinx2") and an anchor. Pictures of
	     data/locations, placed by their lower left corners on the 1024 x 768 screen (y up). -->
	<resource name="panel_room" type="scene_resource">
		<geometry name="back" model="loc1_back" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 0 0 100"/>
		<geometry name="lamp" model="loc1_lamp" tooltip="true" local="1 0 0 0 1 0 0 0 1 330 420 70">
			<geometry name="glow" model="loc1_glow" local="1 0 0 0 1 0 0 0 1 -20 -10 -1"/>
		</geometry>
		<geometry name="lens_shard1" model="lens_shard1" tooltip="true" local="1 0 0 0 1 0 0 0 1 200 560 65"/>
		<geometry name="lens_shard2" model="lens_shard2" tooltip="true" local="1 0 0 0 1 0 0 0 1 450 600 65"/>
		<geometry name="lens_shard3" model="lens_shard3" tooltip="true" local="1 0 0 0 1 0 0 0 1 880 560 65"/>
		<geometry name="brass_key" model="brass_key" tooltip="true" local="1 0 0 0 1 0 0 0 1 660 600 65"/>
		<geometry name="coin1" model="loc1_coin" ispy="true" local="1 0 0 0 1 0 0 0 1 250 160 40"/>
		<geometry name="coin2" model="loc1_coin" ispy="true" local="1 0 0 0 1 0 0 0 1 700 190 40"/>
		<geometry name="anchor" model="loc1_anchor" ispy="true" local="1 0 0 0 1 0 0 0 1 620 300 65"/>
	</resource>
	<!-- Its search list: the two coins have no silhouette of their own, only their names. -->
	<resource name="ispy_panel_room" type="scene_resource">
		<geometry name="back" model="gp_list_back" background="true" local="1 0 0 0 1 0 0 0 1 0 4 1"/>
		<text name="text_items_0" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 20 70 -1">
			<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
		</text>
		<text name="text_items_1" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 20 42 -1">
			<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
		</text>
		<text name="text_items_2" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 260 70 -1">
			<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
		</text>
		<object name="coin1"/>
		<object name="coin2"/>
		<geometry name="anchor" model="gp_sil_anchor" local="1 0 0 0 1 0 0 0 1 584 30 -1"/>
	</resource>
</resources>
